// UTF-8 helpers for text editing: character boundaries and cleaning of untrusted input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace toolkit {

// The byte offset of the character after the one at pos (text.size() at the end).
std::size_t NextCharBoundary(std::string_view text, std::size_t pos);
// The byte offset of the character before pos (0 at the start).
std::size_t PrevCharBoundary(std::string_view text, std::size_t pos);
// The text with invalid UTF-8 sequences and control characters (below U+0020, and DEL) removed;
// tabs become spaces.
std::string CleanSingleLine(std::string_view text);

}  // namespace toolkit

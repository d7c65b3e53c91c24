// Text conversions between the system's ANSI code page, UTF-16 ("wide") and UTF-8.
// Every narrow path, registry text and network text above the seam is in the ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The ANSI code page of the system (and of every thread): 1252 unless the system says otherwise.
unsigned AnsiCodePage();

// ANSI to UTF-16. Never fails: bytes that the code page does not define map as the system maps
// them (Windows-1252's five holes become the C1 controls U+0081, U+008D, U+008F, U+0090, U+009D).
std::u16string AnsiToWide(std::string_view ansi);

// UTF-16 to ANSI. Characters that the code page lacks become "?", as the system's default
// character; an unpaired surrogate becomes "?" too.
std::string WideToAnsi(std::u16string_view wide);

// UTF-8 to UTF-16. Invalid UTF-8 sequences become U+FFFD.
std::u16string Utf8ToWide(std::string_view utf8);

// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string WideToUtf8(std::u16string_view wide);

}  // namespace platform

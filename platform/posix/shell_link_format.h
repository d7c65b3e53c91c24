// The Shell Link binary file format (the ".lnk" file that the Windows shell writes and reads).
#pragma once

#include <optional>
#include <string>

#include "platform/shell_links.h"

namespace platform::posix {

// The bytes of a link file for `link`: the 76-byte header (show normally, no hot key), a link
// information block naming a drive-absolute target as a local path on a fixed drive (any other
// target is kept as the relative path instead), and the link's texts as narrow strings in the
// ANSI code page, byte for byte as given. Each text ends at its first NUL, as a C string would.
// nullopt when a text is longer than the format can hold (65535 bytes).
std::optional<std::string> EncodeShellLink(const ShellLink& link);

}  // namespace platform::posix

// One native (UTF-8) file name as the ANSI text that the system's narrow calls report for it.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// The ANSI code page form of a native name; characters the code page lacks become "?". Names of
// plain ASCII are the same in every ANSI code page and are returned without a conversion.
std::string NativeNameToAnsi(std::string_view nativeName);

}  // namespace platform::posix

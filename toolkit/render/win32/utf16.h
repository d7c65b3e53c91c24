// UTF-8 (the toolkit's texts) to and from UTF-16 (the Windows API's wide texts).
#pragma once

#include <string>
#include <string_view>

namespace toolkit::win32 {

// Invalid sequences become U+FFFD.
std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

}  // namespace toolkit::win32

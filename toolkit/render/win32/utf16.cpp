// UTF-8 and UTF-16 through the system's converter.
#include "toolkit/render/win32/utf16.h"

#include "toolkit/render/win32/windows_headers.h"

namespace toolkit::win32 {

// Both functions call the system's converter twice, first without a buffer to learn the length and
// then to fill a string of that size. Empty input returns early because the converter treats a
// length of zero as an error. The length is passed explicitly, so the input needs no terminating
// null.
std::wstring Utf16(std::string_view utf8) {
  if (utf8.empty())
    return {};
  const int size = static_cast<int>(utf8.size());
  const int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), units);
  return out;
}

std::string Utf8(std::wstring_view utf16) {
  if (utf16.empty())
    return {};
  const int size = static_cast<int>(utf16.size());
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace toolkit::win32

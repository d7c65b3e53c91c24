// ANSI code page conversions with the system's own tables: the system's ANSI code page (CP_ACP)
// for narrow texts, the one that every narrow system call (registry, shell links, process start)
// uses too, whatever the thread's locale says; no best-fit mapping (a character the code page
// lacks becomes "?", never a look-alike that could name another file).
#include "platform/code_page.h"

#include <cstdint>

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

const wchar_t* AsWchar(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}

std::u16string ToWide(UINT codePage, std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (needed <= 0) {
    return std::u16string(text.size(), u'?');
  }
  std::u16string wide(static_cast<std::size_t>(needed), u'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                        needed);
  return wide;
}

std::string FromWide(UINT codePage, DWORD flags, std::u16string_view wide) {
  if (wide.empty()) {
    return {};
  }
  const int size = static_cast<int>(wide.size());
  const int needed = ::WideCharToMultiByte(codePage, flags, AsWchar(wide.data()), size, nullptr, 0,
                                           nullptr, nullptr);
  if (needed <= 0) {
    return std::string(wide.size(), '?');
  }
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(codePage, flags, AsWchar(wide.data()), size, narrow.data(), needed, nullptr,
                        nullptr);
  return narrow;
}

// UTF-8 and UTF-7 take no flags.
DWORD NoBestFitFlags(UINT codePage) {
  return codePage == CP_UTF8 || codePage == CP_UTF7 ? 0 : WC_NO_BEST_FIT_CHARS;
}

}  // namespace

unsigned AnsiCodePage() {
  return ::GetACP();
}

std::u16string AnsiToWide(std::string_view ansi) {
  return ToWide(CP_ACP, ansi);
}

std::string WideToAnsi(std::u16string_view wide) {
  const UINT codePage = ::GetACP();
  return FromWide(CP_ACP, NoBestFitFlags(codePage), wide);
}

std::u16string Utf8ToWide(std::string_view utf8) {
  return ToWide(CP_UTF8, utf8);
}

std::string WideToUtf8(std::u16string_view wide) {
  return FromWide(CP_UTF8, 0, wide);
}

namespace win32 {

std::wstring Wide(std::string_view ansi) {
  const std::u16string wide = AnsiToWide(ansi.substr(0, ansi.find('\0')));
  return std::wstring(wide.begin(), wide.end());
}

std::string Ansi(std::wstring_view wide) {
  return WideToAnsi(std::u16string(wide.begin(), wide.end()));
}

}  // namespace win32
}  // namespace platform

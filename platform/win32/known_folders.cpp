// Known folders from the shell: the item id list of the special folder, turned into a path.
#include "platform/known_folders.h"

#include "platform/win32/windows_api.h"
// windows_api.h first: the shell headers need windows.h.
#include <shlobj.h>

namespace platform {

std::optional<std::u16string> KnownFolderPath(KnownFolder folder) {
  const int csidl = folder == KnownFolder::kCommonDesktop ? CSIDL_COMMON_DESKTOPDIRECTORY
                                                          : CSIDL_COMMON_STARTMENU;
  PIDLIST_ABSOLUTE items = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr) {
    return std::nullopt;
  }
  wchar_t path[MAX_PATH] = {};
  const BOOL found = ::SHGetPathFromIDListW(items, path);
  ::CoTaskMemFree(items);
  if (!found || path[0] == L'\0') {
    return std::nullopt;
  }
  const std::wstring_view text(path);
  return std::u16string(text.begin(), text.end());
}

}  // namespace platform

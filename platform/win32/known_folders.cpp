// Known folders from the shell: the all-users folders through the item id list of the special
// folder, the folder for 32-bit programs through its known-folder id.
#include "platform/known_folders.h"

#include "platform/win32/windows_api.h"
// windows_api.h first: the shell headers need windows.h.
#include <shlobj.h>

namespace platform {
namespace {

// FOLDERID_ProgramFilesX86, written out so no GUID library is needed.
constexpr GUID kProgramFilesX86Id = {
    0x7C5A40EF, 0xA0FB, 0x4BFC, {0x87, 0x4A, 0xC0, 0xF2, 0xE0, 0xB9, 0xFA, 0x8E}};

std::optional<std::u16string> Checked(std::wstring_view path) {
  if (path.empty() || path.size() > MAX_PATH - 1) {
    return std::nullopt;
  }
  return std::u16string(path.begin(), path.end());
}

// "C:\Program Files (x86)" on 64-bit Windows; "C:\Program Files" on 32-bit Windows, where every
// program is a 32-bit one.
std::optional<std::u16string> ProgramFilesX86() {
  wchar_t* path = nullptr;
  std::optional<std::u16string> result;
  if (SUCCEEDED(::SHGetKnownFolderPath(kProgramFilesX86Id, 0, nullptr, &path)) && path != nullptr) {
    result = Checked(path);
  }
  ::CoTaskMemFree(path);
  return result;
}

}  // namespace

std::optional<std::u16string> KnownFolderPath(KnownFolder folder) {
  if (folder == KnownFolder::kProgramFilesX86) {
    return ProgramFilesX86();
  }
  const int csidl = folder == KnownFolder::kCommonDesktop ? CSIDL_COMMON_DESKTOPDIRECTORY
                                                          : CSIDL_COMMON_STARTMENU;
  PIDLIST_ABSOLUTE items = nullptr;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr) {
    return std::nullopt;
  }
  wchar_t path[MAX_PATH] = {};
  const BOOL found = ::SHGetPathFromIDListW(items, path);
  ::CoTaskMemFree(items);
  if (!found) {
    return std::nullopt;
  }
  return Checked(path);
}

}  // namespace platform

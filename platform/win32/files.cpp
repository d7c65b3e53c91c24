// Files and folders through the wide Win32 calls, after the ANSI conversion of the seam.
#include "platform/files.h"

#include "platform/win32/own_name.h"
#include "platform/win32/windows_api.h"

namespace platform {

bool PathExists(const std::string& path) {
  return !path.empty() &&
         ::GetFileAttributesW(win32::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  const DWORD attributes = ::GetFileAttributesW(win32::Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolder(const std::string& path) {
  return !path.empty() && ::CreateDirectoryW(win32::Wide(path).c_str(), nullptr) != 0;
}

bool DeleteFile(const std::string& path) {
  return !path.empty() && ::DeleteFileW(win32::Wide(path).c_str()) != 0;
}

// Through the folder's own handle, so a link of that name is never removed in its place (and
// never what it leads to); a read-only attribute does not keep an empty folder.
bool DeleteFolder(const std::string& path) {
  std::wstring wide = win32::Wide(path);
  while (wide.size() > 3 && (wide.back() == L'\\' || wide.back() == L'/')) {
    wide.pop_back();
  }
  return !wide.empty() &&
         win32::DeleteOwnName(wide, win32::EntryKind::kFolder, win32::ReadOnly::kIgnored);
}

bool RenameEntry(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() &&
         ::MoveFileExW(win32::Wide(from).c_str(), win32::Wide(to).c_str(), 0) != 0;
}

// The session manager deletes the entry early in the next start, before any program can hold it.
bool DeleteAtRestart(const std::string& path) {
  return !path.empty() &&
         ::MoveFileExW(win32::Wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

std::string TempFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) {
    return {};
  }
  return win32::Ansi(std::wstring_view(buffer, length));
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  if (path.empty()) {
    return std::nullopt;
  }
  win32::UniqueHandle file(::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file.IsValid() || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) {
    return std::nullopt;
  }
  std::string content;
  char chunk[65536];
  DWORD read = 0;
  while (::ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr)) {
    if (read == 0) {
      return content;
    }
    content.append(chunk, read);
  }
  return std::nullopt;
}

}  // namespace platform

// Adding to the end of an existing file, through a handle opened for appending only, on the
// file itself, never through a link.
#include <algorithm>

#include "platform/files.h"
#include "platform/win32/windows_api.h"

namespace platform {

bool AppendToFile(const std::string& path, std::string_view bytes) {
  // Other readers may stay; a writer that holds the file (its share mode refuses writers) makes
  // the open fail.
  const win32::UniqueHandle file(::CreateFileW(
      win32::Wide(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!file.IsValid() ||
      !::GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
      (tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
    DWORD done = 0;
    if (!::WriteFile(file.Get(), bytes.data() + written, chunk, &done, nullptr) || done == 0) {
      return false;
    }
    written += done;
  }
  return true;
}

}  // namespace platform

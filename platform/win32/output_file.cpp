// OutputFile: a Win32 file handle opened for writing ("wb": created or truncated).
#include <utility>

#include "platform/files.h"
#include "platform/win32/windows_api.h"

namespace platform {

// An existing file loses its contents here. While the handle is open, others can open the file for
// reading but not for writing.
OutputFile OutputFile::Create(const std::string& path) {
  if (path.empty()) {
    return OutputFile();
  }
  HANDLE file = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? OutputFile() : OutputFile(win32::FromHandle(file));
}

// Writes at the handle's file position, so successive calls follow on. A result below size means
// that a write failed or stored nothing.
std::size_t OutputFile::Write(const void* data, std::size_t size) {
  if (!IsOpen() || data == nullptr) {
    return 0;
  }
  const auto* bytes = static_cast<const char*>(data);
  std::size_t written = 0;
  while (written < size) {
    const std::size_t left = size - written;
    // WriteFile counts in a DWORD: 2.5 GiB goes out as pieces of 1, 1 and 0.5 GiB.
    const DWORD piece = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!::WriteFile(win32::ToHandle(handle_), bytes + written, piece, &n, nullptr) || n == 0) {
      break;
    }
    written += n;
  }
  return written;
}

bool OutputFile::Close() {
  if (!IsOpen()) {
    return false;
  }
  // The member is -1 before the close is tried, so a failed close is not repeated on the same
  // handle.
  return ::CloseHandle(win32::ToHandle(std::exchange(handle_, -1))) != 0;
}

}  // namespace platform

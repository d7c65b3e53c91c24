// InputFile: a Win32 file handle read at any offset.
#include "platform/input_file.h"

#include <utility>

#include "platform/win32/windows_api.h"

namespace platform {

// The members end as -1 and 0 whether or not a handle was open, so the closed handle value is not
// used again.
void InputFile::Reset() {
  if (IsOpen()) {
    ::CloseHandle(win32::ToHandle(handle_));
  }
  handle_ = -1;
  size_ = 0;
}

InputFile InputFile::Open(const std::string& path) {
  if (path.empty()) {
    return InputFile();
  }
  win32::UniqueHandle file(::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.IsValid() || !::GetFileInformationByHandle(file.Get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return InputFile();
  }
  // The high half is widened before the shift: high 1 and low 5 give 4294967301.
  const std::uint64_t size =
      (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return InputFile(win32::FromHandle(file.Release()), size);
}

// Returns the bytes read, 0 at the end or -1 on failure; one call reads at most 1 GiB, so a longer
// range takes several.
std::int64_t InputFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
  if (!IsOpen() || data == nullptr) {
    return -1;
  }
  OVERLAPPED at{};
  // Offset 0x100000005 splits into low 5 and high 1.
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const DWORD wanted = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD read = 0;
  if (!::ReadFile(win32::ToHandle(handle_), data, wanted, &read, &at)) {
    // With an explicit offset, a read starting at or past the end fails with this error.
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return read;
}

}  // namespace platform

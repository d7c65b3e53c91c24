// OwnedFile on Windows: a handle from CREATE_NEW that lets others only read, so nobody else can
// write, rename or delete the file while it is open; writes go to explicit offsets (readers are
// duplicates of the handle and share its file position), and removal deletes the file only when
// the name still leads to the very file the handle had open.
#include "platform/owned_file.h"

#include <utility>

#include "platform/win32/windows_api.h"

namespace platform {

OwnedFile OwnedFile::CreateNew(const std::string& path) {
  OwnedFile file;
  if (path.empty()) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return file;
  }
  // CREATE_NEW fails on any existing name; with FILE_FLAG_OPEN_REPARSE_POINT a link, even a
  // dangling one, is such a name and never leads the creation elsewhere. No DELETE access: a
  // handle that holds it turns away every reader that does not share deletion (most of them).
  HANDLE handle = ::CreateFileW(win32::Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return file;
  }
  file.handle_ = win32::FromHandle(handle);
  file.path_ = path;
  return file;
}

bool OwnedFile::Append(const void* data, std::size_t size) {
  if (!IsOpen() || (data == nullptr && size > 0)) {
    return false;
  }
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(size_ & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(size_ >> 32);
    DWORD written = 0;
    if (!::WriteFile(win32::ToHandle(handle_), bytes, piece, &written, &at) || written == 0) {
      return false;
    }
    size_ += written;
    bytes += written;
    size -= written;
  }
  return true;
}

bool OwnedFile::Clear() {
  FILE_END_OF_FILE_INFO end{};
  if (!IsOpen() || !::SetFileInformationByHandle(win32::ToHandle(handle_), FileEndOfFileInfo, &end,
                                                 sizeof end)) {
    return false;
  }
  size_ = 0;
  return true;
}

bool OwnedFile::Flush() {
  return IsOpen() && ::FlushFileBuffers(win32::ToHandle(handle_)) != 0;
}

InputFile OwnedFile::OpenReader() const {
  HANDLE reader = nullptr;
  if (!IsOpen() ||
      !::DuplicateHandle(::GetCurrentProcess(), win32::ToHandle(handle_), ::GetCurrentProcess(),
                         &reader, FILE_GENERIC_READ, FALSE, 0)) {
    return InputFile();
  }
  return InputFile(win32::FromHandle(reader), size_);
}

// Nobody else can rename or delete the file while this handle is open (no delete sharing), and
// the handle holds no DELETE access itself; so the file's identity is taken, the handle closed, and
// the name opened again for deletion alone, without sharing and never through a link: only when
// that is still the same file (volume and file index, as the stand-in compares inodes) is it
// deleted. Something that took the name meanwhile is left alone.
bool OwnedFile::Remove() {
  if (!IsOpen()) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION mine{};
  const bool known = ::GetFileInformationByHandle(win32::ToHandle(handle_), &mine) != 0;
  Close();
  if (!known) {
    return false;
  }
  const win32::UniqueHandle named(::CreateFileW(
      win32::Wide(path_).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!named.IsValid()) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  BY_HANDLE_FILE_INFORMATION now{};
  if (!::GetFileInformationByHandle(named.Get(), &now) ||
      mine.dwVolumeSerialNumber != now.dwVolumeSerialNumber ||
      mine.nFileIndexHigh != now.nFileIndexHigh || mine.nFileIndexLow != now.nFileIndexLow) {
    return true;  // the name leads elsewhere: this file is no longer under it
  }
  FILE_DISPOSITION_INFO dispose{TRUE};  // (the field's name is taken by a windows.h macro)
  return ::SetFileInformationByHandle(named.Get(), FileDispositionInfo, &dispose, sizeof dispose) !=
         0;
}

void OwnedFile::Close() {
  if (IsOpen()) {
    ::CloseHandle(win32::ToHandle(std::exchange(handle_, -1)));
  }
  size_ = 0;
}

}  // namespace platform

// OwnedFile on the stand-in machine: a descriptor from an exclusive open that follows no link;
// readers are duplicates of it, and removal checks that the name still leads to the same file.
#include "platform/owned_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/native_path.h"
#include "platform/posix/write_all.h"

namespace platform {

OwnedFile OwnedFile::CreateNew(const std::string& path) {
  OwnedFile file;
  const std::string native = posix::ToNativePath(path);
  if (native.empty()) {
    errno = ENOENT;
    return file;
  }
  // O_EXCL with O_CREAT fails on any existing name, a dangling symbolic link included.
  const int fd =
      ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    return file;
  }
  file.handle_ = fd;
  file.path_ = path;
  return file;
}

bool OwnedFile::Append(const void* data, std::size_t size) {
  if (!IsOpen() || (data == nullptr && size > 0)) {
    return false;
  }
  const std::size_t written = posix::WriteAll(static_cast<int>(handle_), data, size);
  size_ += written;
  return written == size;
}

bool OwnedFile::Clear() {
  if (!IsOpen() || ::ftruncate(static_cast<int>(handle_), 0) != 0) {
    return false;
  }
  size_ = 0;
  return true;
}

bool OwnedFile::Flush() {
  return IsOpen() && ::fsync(static_cast<int>(handle_)) == 0;
}

InputFile OwnedFile::OpenReader() const {
  if (!IsOpen()) {
    return InputFile();
  }
  const int fd = ::fcntl(static_cast<int>(handle_), F_DUPFD_CLOEXEC, 0);
  return fd < 0 ? InputFile() : InputFile(fd, size_);
}

bool OwnedFile::Remove() {
  if (!IsOpen()) {
    return false;
  }
  const std::string native = posix::ToNativePath(path_);
  struct stat mine {};
  struct stat named {};
  bool gone = true;
  if (::fstat(static_cast<int>(handle_), &mine) == 0 && ::lstat(native.c_str(), &named) == 0 &&
      mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
    gone = ::unlink(native.c_str()) == 0;
  }
  Close();
  return gone;
}

void OwnedFile::Close() {
  if (IsOpen()) {
    ::close(static_cast<int>(std::exchange(handle_, -1)));
  }
  size_ = 0;
}

}  // namespace platform

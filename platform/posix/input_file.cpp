// InputFile: a native file descriptor opened for positional reads through a Windows path.
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/native_path.h"

namespace platform {

// Opens a regular file by its Windows path and reads it at given offsets; a failed open yields an
// InputFile that is not open, on which ReadAt returns -1.
void InputFile::Reset() {
  if (IsOpen()) {
    ::close(static_cast<int>(handle_));
  }
  handle_ = -1;
  size_ = 0;
}

InputFile InputFile::Open(const std::string& path) {
  const std::string native = posix::ToNativePath(path);
  if (native.empty()) {
    return InputFile();
  }
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return InputFile();
  }
  struct stat st {};
  // A folder can be opened read-only too, so the type is checked here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return InputFile();
  }
  return InputFile(fd, static_cast<std::uint64_t>(st.st_size));
}

std::int64_t InputFile::ReadAt(std::uint64_t offset, void* data, std::size_t size) const {
  if (!IsOpen() || data == nullptr) {
    return -1;
  }
  while (true) {
    // pread leaves the file offset alone, which descriptors duplicated by OwnedFile::OpenReader
    // share. It may return fewer bytes than asked, and 0 at the end.
    const ssize_t n = ::pread(static_cast<int>(handle_), data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    return n;
  }
}

}  // namespace platform

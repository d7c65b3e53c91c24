// OutputFile: a native file descriptor opened for writing through a Windows path.
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/files.h"
#include "platform/posix/native_path.h"
#include "platform/posix/write_all.h"

namespace platform {

// Creates or empties a file by its Windows path and writes to its descriptor; after a failed
// Create, Write returns 0 and Close returns false.
OutputFile OutputFile::Create(const std::string& path) {
  const std::string native = posix::ToNativePath(path);
  if (native.empty()) {
    return OutputFile();
  }
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd < 0 ? OutputFile() : OutputFile(fd);
}

std::size_t OutputFile::Write(const void* data, std::size_t size) {
  if (!IsOpen() || data == nullptr) {
    return 0;
  }
  return posix::WriteAll(static_cast<int>(handle_), data, size);
}

bool OutputFile::Close() {
  if (!IsOpen()) {
    return false;
  }
  // The handle is given up before close, so even a failed close is not repeated on a number that
  // may already name another file.
  const int fd = static_cast<int>(std::exchange(handle_, -1));
  return ::close(fd) == 0;
}

}  // namespace platform

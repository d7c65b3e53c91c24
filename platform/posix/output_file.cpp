// OutputFile: a native file descriptor opened for writing through a Windows path.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files.h"
#include "platform/posix/native_path.h"

namespace platform {

OutputFile::OutputFile(OutputFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

OutputFile::~OutputFile() {
  Close();
}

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
  const auto* bytes = static_cast<const char*>(data);
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(static_cast<int>(handle_), bytes + written, size - written);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  return written;
}

bool OutputFile::Close() {
  if (!IsOpen()) {
    return false;
  }
  const int fd = static_cast<int>(std::exchange(handle_, -1));
  return ::close(fd) == 0;
}

}  // namespace platform

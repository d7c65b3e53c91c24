// InputFile's moves and end, the same on both systems; the system's calls are in posix/ and win32/.
#include "platform/input_file.h"

#include <utility>

namespace platform {

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), size_(std::exchange(other.size_, 0)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = std::exchange(other.handle_, -1);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

InputFile::~InputFile() {
  Reset();
}

}  // namespace platform

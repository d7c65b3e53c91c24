// OwnedFile's moves and end, the same on both systems; the system's calls are in posix/ and win32/.
#include "platform/owned_file.h"

#include <utility>

namespace platform {

OwnedFile::OwnedFile(OwnedFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      path_(std::move(other.path_)),
      size_(std::exchange(other.size_, 0)) {}

OwnedFile& OwnedFile::operator=(OwnedFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

OwnedFile::~OwnedFile() {
  Close();
}

}  // namespace platform

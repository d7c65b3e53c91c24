// ProcessHandle's moves and end, the same on both systems; the system's calls are in posix/ and
// win32/.
#include "platform/processes.h"

#include <utility>

namespace platform {

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : id_(std::exchange(other.id_, 0)), handle_(std::exchange(other.handle_, -1)) {}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, 0);
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

ProcessHandle::~ProcessHandle() {
  Release();
}

}  // namespace platform

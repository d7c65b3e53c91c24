// OutputFile's moves and end, the same on both systems; the system's calls are in posix/ and
// win32/.
#include "platform/files.h"

#include <utility>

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

}  // namespace platform

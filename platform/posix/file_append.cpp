// Adding to the end of an existing file of the stand-in machine, through a descriptor opened
// without following a link.
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/posix/native_path.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/write_all.h"

namespace platform {

bool AppendToFile(const std::string& path, std::string_view bytes) {
  const std::string native = posix::ToNativePath(path);
  if (native.empty()) {
    return false;
  }
  const posix::UniqueFd fd(::open(native.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return false;
  }
  return posix::WriteAll(fd.Get(), bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace platform

// The stand-in machine's description and the texts of errno values.
#include "platform/system_info.h"

#include <sys/utsname.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/system_root.h"

namespace platform {

std::string SystemDescription() {
  struct utsname name {};
  std::string kernel = "Linux";
  if (::uname(&name) == 0) {
    kernel = std::string(name.sysname) + " " + name.release;
  }
  return kernel + ", stand-in Windows machine in " + posix::SystemRoot();
}

std::string LastSystemErrorText() {
  const int error = errno;
  if (error == 0) {
    return "";
  }
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  return std::string(text) + " (" + std::to_string(error) + ")";
}

}  // namespace platform

namespace platform {

bool LastErrorIsInUse() {
  return errno == EBUSY || errno == ETXTBSY;
}

}  // namespace platform

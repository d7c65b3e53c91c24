// The existence test, through the platform's files interface.
#include "util/path_exists.h"

#include <string>

#include "platform/files.h"

bool PathExists(const char* path) {
  if (path == nullptr || *path == '\0') {
    return false;
  }
  return platform::PathExists(std::string(path));
}

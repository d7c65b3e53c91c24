// The names a confined folder accepts.
#include "platform/confined_names.h"

#include <string_view>

namespace platform {
namespace {

bool IsUsableName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") {
    return false;
  }
  for (const char c : name) {
    // The cast keeps UTF-8 bytes from 0x80 up, which are negative where char is signed, from
    // counting as control characters.
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("<>:\"|?*/\\").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

// An empty list passes, since it holds no name to refuse.
bool AreUsableNames(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    if (!IsUsableName(name)) {
      return false;
    }
  }
  return true;
}

}  // namespace platform

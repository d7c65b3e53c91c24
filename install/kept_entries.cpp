// The four kept names.
#include "install/kept_entries.h"

#include <array>
#include <string_view>

namespace {

// Compared exactly, letter case included, in this order.
constexpr std::array<std::string_view, 4> kKeptNames = {".license", "set.ini", "hw.db",
                                                        "update.zip"};

}  // namespace

bool IsKeptName(const std::string& name) {
  for (const std::string_view kept : kKeptNames) {
    if (name == kept) {
      return true;
    }
  }
  return false;
}

// ReadPreviousInstall: two values of the product key, each read into a 512-byte limit.
#include "install/previous_install.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/registry.h"
#include "product/product_values.h"

namespace {

constexpr std::size_t kValueLimit = 512;

// The value's data as text up to its first NUL or its end; false when it cannot be read. The
// value's type is not looked at: whatever it holds is taken as narrow text.
bool ReadText(const platform::RegistryKey& key, const char* name, std::string& text) {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  if (key.QueryValueA(name, type, data, kValueLimit) != platform::kRegOk) {
    return false;
  }
  const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
  text.assign(data.begin(), end);
  return true;
}

}  // namespace

int ReadPreviousInstall(std::string& folder, std::string& version) {
  try {
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::RegistryRoot::kLocalMachine,
                                    "Software\\" + kProductName, platform::RegistryAccess::kRead,
                                    key) != platform::kRegOk) {
      return -1;
    }
    if (!ReadText(key, "InstallDir", folder) || !ReadText(key, "Version", version)) {
      return -1;
    }
    return 0;
  } catch (const std::exception&) {
    return -1;
  }
}

// RegisterProduct: two keys, each opened (or created and reopened) for writing, values in order.
#include "install/system_registration.h"

#include <cstring>
#include <exception>
#include <string>

#include "platform/registry.h"
#include "product/product_values.h"
#include "util/pause.h"

namespace {

using platform::RegistryAccess;
using platform::RegistryKey;
using platform::RegistryRoot;

constexpr char kUninstallKeyPrefix[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

struct TextValue {
  const char* name;
  std::string data;
};

// Opens `path` for writing; a missing key is created, and opened again for writing.
bool OpenForWriting(const std::string& path, RegistryKey& key) {
  const auto root = RegistryRoot::kLocalMachine;
  if (RegistryKey::Open(root, path, RegistryAccess::kWrite, key) == platform::kRegOk) {
    return true;
  }
  RegistryKey created;
  if (RegistryKey::Create(root, path, created) != platform::kRegOk) {
    return false;
  }
  created.Close();
  return RegistryKey::Open(root, path, RegistryAccess::kWrite, key) == platform::kRegOk;
}

// Writes the values in order as REG_SZ with their terminating NUL; false at the first failure.
bool WriteKey(const std::string& path, const std::initializer_list<TextValue>& values) {
  RegistryKey key;
  if (!OpenForWriting(path, key)) {
    return false;
  }
  for (const TextValue& value : values) {
    // The text as a C string: it ends at its first NUL, which is stored with it.
    const char* text = value.data.c_str();
    if (key.SetValueA(value.name, platform::kRegSz, text, std::strlen(text) + 1) !=
        platform::kRegOk) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool RegisterProduct() {
  try {
    const std::string& parent = g_installBaseDir;
    const std::string productFolder = parent + kProductSubFolder;
    if (!WriteKey("Software\\" + kProductName,
                  {{"InstallDir", parent}, {"Version", g_productVersion}, {"AllUser", "1"}})) {
      return false;
    }
    if (!WriteKey(kUninstallKeyPrefix + kProductName,
                  {{"DisplayName", kProductName},
                   {"UninstallString", productFolder + "\\unins000.exe"},
                   {"DisplayIcon", productFolder + "\\" + kProductExeName},
                   {"Publisher", kPublisher},
                   {"HelpLink", kHomeUrl},
                   {"DisplayVersion", g_productVersion},
                   {"InstallLocation", productFolder}})) {
      return false;
    }
  } catch (const std::exception&) {
    return false;  // out of memory while building the texts
  }
  Pause(500);
  return true;
}

// A fresh system root per test, the product values saved and restored, pauses recorded instead of
// made, and helpers to read and plant the machine-wide registry values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "product/product_values.h"
#include "tests/support/system_root_fixture.h"
#include "util/pause.h"

inline constexpr char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaron Pellomar Transfer";

class RegistrationFixture : public SystemRootFixture {
 protected:
  // One value as enumerated: name and data bytes as text (terminating NUL included).
  using Value = std::pair<std::string, std::string>;

  void SetUp() override {
    SystemRootFixture::SetUp();
    savedVersion_ = g_productVersion;
    savedBaseDir_ = g_installBaseDir;
    SetPauseHook([this](int milliseconds) { pauses_.push_back(milliseconds); });
  }
  void TearDown() override {
    SetPauseHook(nullptr);
    g_productVersion = savedVersion_;
    g_installBaseDir = savedBaseDir_;
    SystemRootFixture::TearDown();
  }

  // The values of a key under HKEY_LOCAL_MACHINE in enumeration order; every one must be REG_SZ.
  static std::vector<Value> ValuesOf(const std::string& keyPath) {
    std::vector<Value> values;
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::RegistryRoot::kLocalMachine, keyPath,
                                    platform::RegistryAccess::kRead, key) != platform::kRegOk) {
      return values;
    }
    for (std::uint32_t index = 0;; ++index) {
      std::string name;
      std::uint32_t type = 0;
      std::vector<std::uint8_t> data;
      if (key.EnumValueA(index, name, type, data, 1024, 65536) != platform::kRegOk) {
        break;
      }
      EXPECT_EQ(type, platform::kRegSz) << name;
      values.emplace_back(name, std::string(data.begin(), data.end()));
    }
    return values;
  }

  // Writes one value of any type and data (no terminator added), creating the key.
  static void Plant(const std::string& keyPath, const std::string& name, std::uint32_t type,
                    const std::string& data) {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::kLocalMachine, keyPath, key),
              platform::kRegOk);
    ASSERT_EQ(key.SetValueA(name, type, data.data(), data.size()), platform::kRegOk);
  }

  // Takes the write permission bits from the machine-wide hive: the read-only attribute of this
  // machine, which refuses writes to every user, root included.
  void MakeMachineHiveReadOnly() const {
    const std::string hive = Root() + "/registry/HKEY_LOCAL_MACHINE.reg";
    ASSERT_EQ(::chmod(hive.c_str(), 0444), 0);
  }

  std::vector<int> pauses_;

 private:
  std::string savedVersion_;
  std::string savedBaseDir_;
};

// Helpers for the registry tests: byte views of texts and a fixture with a fresh system root.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/system_root.h"
#include "platform/registry.h"
#include "tests/support/system_root_fixture.h"

inline std::vector<std::uint8_t> BytesOf(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline std::vector<std::uint8_t> Utf16BytesOf(std::u16string_view text) {
  std::vector<std::uint8_t> out;
  for (const char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

class RegistryFixture : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    platform::posix::SystemRoot();  // the skeleton with its hives, before a test edits them
  }
  // The text of a hive file as it is on disk.
  std::string HiveText(const char* rootName) const {
    std::ifstream file(Root() + "/registry/" + rootName + ".reg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  void WriteHiveText(const char* rootName, const std::string& text) const {
    std::ofstream(Root() + "/registry/" + rootName + ".reg", std::ios::binary) << text;
  }
  // Creates HKEY_LOCAL_MACHINE\<path> and leaves it open in `key`.
  void CreateKey(const char* path, platform::RegistryKey& key) {
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::kLocalMachine, path, key),
              platform::kRegOk);
  }
  long SetString(platform::RegistryKey& key, const char* name, std::string_view data,
                 std::uint32_t type = platform::kRegSz) {
    return key.SetValueA(name, type, data.data(), data.size());
  }
  // The narrow data of a value, or "<error N>".
  std::string Query(const platform::RegistryKey& key, std::string_view name,
                    std::size_t maxSize = 1 << 20) {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    const long result = key.QueryValueA(name, type, data, maxSize);
    if (result != platform::kRegOk) {
      return "<error " + std::to_string(result) + ">";
    }
    return std::string(data.begin(), data.end());
  }
};

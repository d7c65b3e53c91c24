// The registry through the Windows side of the seam: types and sizes as the system keeps them,
// and every key in the 32-bit view, where the 32-bit program reads and writes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>

#include "platform/registry.h"

namespace {

using platform::RegistryAccess;
using platform::RegistryKey;
using platform::RegistryRoot;

// Checks RegistryKey against the real registry, with one test key below Software in both the
// current user's and the local machine's root. The fixture deletes the key from both roots around
// each test, so that no test starts with another's values. The tests write through RegistryKey and
// read back by name, by index or with direct system calls, which shows what was really stored. The
// machine part needs the right to write to HKEY_LOCAL_MACHINE.
constexpr char kTestKey[] = "Software\\Tessaron Seam Test";

class RegistryWin32Test : public ::testing::Test {
 protected:
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }
  static void Remove() {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
    // RegDeleteTreeA takes no view flag, so the parent is opened in the 32-bit view and the test
    // key is deleted relative to that handle.
    HKEY software = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                        &software) == ERROR_SUCCESS) {
      ::RegDeleteTreeA(software, "Tessaron Seam Test");
      ::RegCloseKey(software);
    }
  }
};

// The conversion to unsigned bytes keeps the bit pattern, so a char of \xe9 compares equal to the
// stored byte 0xE9.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST_F(RegistryWin32Test, ValuesRoundTripWithTheirTypes) {
  RegistryKey key;
  ASSERT_EQ(RegistryKey::Create(RegistryRoot::kCurrentUser, kTestKey, key), platform::kRegOk);
  const std::uint32_t dword = 0x01020304;
  const struct {
    const char* name;
    std::uint32_t type;
    // Built with an explicit length, because the data holds null bytes: the List entry is a, 0, b,
    // 0, 0, two strings with their nulls and the null that ends the list, five bytes in all.
    std::string data;
  } cases[] = {
      {"InstallDir", platform::kRegSz, std::string("C:\\Program Files (x86)\0", 23)},
      {"Caf\xe9", platform::kRegSz, std::string("\xe9t\xe9\0", 4)},
      {"Count", platform::kRegDword, std::string(reinterpret_cast<const char*>(&dword), 4)},
      {"Blob", platform::kRegBinary, std::string("\0\x01\xff", 3)},
      {"List", platform::kRegMultiSz, std::string("a\0b\0\0", 5)},
      {"", platform::kRegSz, std::string("unnamed\0", 8)},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(key.SetValueA(c.name, c.type, c.data.data(), c.data.size()), platform::kRegOk);
  }
  for (const auto& c : cases) {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    ASSERT_EQ(key.QueryValueA(c.name, type, data, 512), platform::kRegOk) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, Bytes(c.data)) << c.name;
  }
  std::uint32_t count = 0;
  ASSERT_EQ(key.ValueCount(count), platform::kRegOk);
  EXPECT_EQ(count, std::size(cases));
  // The order of enumeration is the system's (Windows: as written; Wine: by name).
  std::set<std::u16string> wideNames;
  std::set<std::string> ansiNames;
  std::u16string name;
  std::string ansiName;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  for (std::uint32_t i = 0; i < count; ++i) {
    ASSERT_EQ(key.EnumValueW(i, name, type, data), platform::kRegOk);
    wideNames.insert(name);
    ASSERT_EQ(key.EnumValueA(i, ansiName, type, data, 100, 100), platform::kRegOk);
    ansiNames.insert(ansiName);
    // Entries are matched by name since their index is not fixed; both calls used the same index,
    // so the wide name must belong to the same value. The name has four characters, so a first
    // limit of 2 is too small where 100 was enough.
    if (ansiName == "Caf\xe9") {
      EXPECT_EQ(name, u"Caf\u00e9");
      EXPECT_EQ(key.EnumValueA(i, ansiName, type, data, 2, 100), platform::kRegMoreData);
    }
  }
  // The loop ran six times, so finding six different names also proves that no index returned the
  // same value twice.
  EXPECT_EQ(wideNames, (std::set<std::u16string>{u"InstallDir", u"Caf\u00e9", u"Count", u"Blob",
                                                 u"List", u""}));
  EXPECT_EQ(ansiNames.count("Caf\xe9"), 1u);
  EXPECT_EQ(key.EnumValueW(count, name, type, data), platform::kRegNoMoreItems);
}

TEST_F(RegistryWin32Test, SizeLimitsMissingValuesAndAccess) {
  RegistryKey key;
  ASSERT_EQ(RegistryKey::Create(RegistryRoot::kCurrentUser, kTestKey, key), platform::kRegOk);
  // With the terminating null the two strings take 512 and 513 bytes, just at and just above the
  // limit of 512 used in the queries.
  const std::string exact(511, 'x');
  const std::string longer(512, 'x');
  ASSERT_EQ(key.SetValueA("Exact", platform::kRegSz, exact.c_str(), 512), platform::kRegOk);
  ASSERT_EQ(key.SetValueA("Longer", platform::kRegSz, longer.c_str(), 513), platform::kRegOk);
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  EXPECT_EQ(key.QueryValueA("Exact", type, data, 512), platform::kRegOk);
  EXPECT_EQ(data.size(), 512u);
  EXPECT_EQ(key.QueryValueA("Longer", type, data, 512), platform::kRegMoreData);
  // The query for Exact left 512 bytes in data; a failed query must clear them.
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(key.QueryValueA("Missing", type, data, 512), platform::kRegNotFound);
  EXPECT_EQ(key.DeleteValue("Exact"), platform::kRegOk);
  EXPECT_EQ(key.DeleteValue("Exact"), platform::kRegNotFound);

  RegistryKey missing;
  EXPECT_EQ(RegistryKey::Open(RegistryRoot::kCurrentUser, "Software\\No Such Key",
                              RegistryAccess::kRead, missing),
            platform::kRegNotFound);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.SetValueA("x", platform::kRegSz, "", 1), platform::kRegInvalidHandle);

  // Rights belong to the handle, so a write through this one is refused although key is still open
  // for writing to the same registry key.
  RegistryKey reading;
  ASSERT_EQ(RegistryKey::Open(RegistryRoot::kCurrentUser, kTestKey, RegistryAccess::kRead, reading),
            platform::kRegOk);
  EXPECT_EQ(reading.SetValueA("x", platform::kRegSz, "", 1), platform::kRegAccessDenied);
}

// A 64-bit program sees the 32-bit view's keys under Wow6432Node; the seam writes there, and
// reads there, as the 32-bit program does without asking.
TEST_F(RegistryWin32Test, MachineKeysLiveInThe32BitView) {
  {
    RegistryKey key;
    ASSERT_EQ(RegistryKey::Create(RegistryRoot::kLocalMachine, kTestKey, key), platform::kRegOk);
    ASSERT_EQ(key.SetValueA("Version", platform::kRegSz, "7.0\0", 4), platform::kRegOk);
  }
  // The result is only noted here, because 32-bit Windows has a single view and this open rightly
  // succeeds there.
  HKEY native = nullptr;
  const bool in64 = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTestKey, 0, KEY_READ | KEY_WOW64_64KEY,
                                    &native) == ERROR_SUCCESS;
  if (native != nullptr) {
    ::RegCloseKey(native);
  }
  HKEY redirected = nullptr;
  ASSERT_EQ(
      ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kTestKey, 0, KEY_READ | KEY_WOW64_32KEY, &redirected),
      ERROR_SUCCESS);
  char value[16] = {};
  DWORD size = sizeof value;
  EXPECT_EQ(::RegQueryValueExA(redirected, "Version", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  ::RegCloseKey(redirected);
  EXPECT_STREQ(value, "7.0");
  BOOL wow64 = FALSE;
  ::IsWow64Process(::GetCurrentProcess(), &wow64);
  // A 64-bit process, or a 32-bit one under WOW64, means that the system keeps two views, so only
  // then must the key be absent from the 64-bit one.
  if (sizeof(void*) == 8 || wow64) {
    EXPECT_FALSE(in64) << "the key must not be in the 64-bit view";
  }
  RegistryKey reopened;
  ASSERT_EQ(
      RegistryKey::Open(RegistryRoot::kLocalMachine, kTestKey, RegistryAccess::kRead, reopened),
      platform::kRegOk);
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  EXPECT_EQ(reopened.QueryValueA("Version", type, data, 512), platform::kRegOk);
  EXPECT_EQ(data, Bytes(std::string("7.0\0", 4)));
}

}  // namespace

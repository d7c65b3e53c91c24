// ReadPreviousInstall: reading back what RegisterProduct wrote, and every way the key can fail;
// the folder proposed from it and from the machine.
#include "install/previous_install.h"
#include "install/proposed_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/system_registration.h"
#include "tests/install/registration_fixture.h"

namespace {

using namespace std::string_literals;

constexpr char kProductKey[] = "Software\\Tessaron Pellomar Transfer";

class ReadPreviousInstallTest : public RegistrationFixture {
 protected:
  static void ClearProductKey() {
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::RegistryRoot::kLocalMachine, kProductKey,
                                    platform::RegistryAccess::kWrite, key) == platform::kRegOk) {
      key.DeleteValue("InstallDir");
      key.DeleteValue("Version");
    }
  }
};

TEST_F(ReadPreviousInstallTest, ReadsWhatRegisterProductWrote) {
  std::filesystem::create_directories(Root() + "/drive_d/Apps");
  struct Case {
    std::string parent;
    std::string version;
  };
  // The second folder holds an ANSI letter outside ASCII (e with acute accent in code page 1252).
  for (const Case& c : {Case{"D:\\Apps", "6.72.5"}, Case{"C:\\Caf\xE9 Tools", ""}}) {
    SCOPED_TRACE(c.parent);
    g_installBaseDir = c.parent;
    g_productVersion = c.version;
    ASSERT_TRUE(RegisterProduct());

    std::string folder, version;
    ASSERT_EQ(ReadPreviousInstall(folder, version), 0);
    EXPECT_EQ(folder, c.parent);
    EXPECT_EQ(version, c.version);
  }
}

TEST_F(ReadPreviousInstallTest, NoKeyIsMinusOne) {
  std::string folder, version;
  EXPECT_EQ(ReadPreviousInstall(folder, version), -1);
}

// Each value is planted with its exact data (terminator or not) and type.
struct PlantedValue {
  const char* name;
  std::uint32_t type;
  std::string data;
};

struct ReadCase {
  const char* what;
  std::vector<PlantedValue> values;
  int result;
  std::string folder;
  std::string version;
};

TEST_F(ReadPreviousInstallTest, ReadsValuesAsNarrowTextWithinTheLimit) {
  const std::string longest(511, 'x');  // 511 bytes and the NUL: exactly the limit
  const ReadCase cases[] = {
      {"InstallDir missing", {{"Version", platform::kRegSz, "1.0\0"s}}, -1, "", ""},
      {"Version missing", {{"InstallDir", platform::kRegSz, "C:\\A\0"s}}, -1, "", ""},
      {"InstallDir over 512 bytes",
       {{"InstallDir", platform::kRegSz, longest + "y\0"s}, {"Version", platform::kRegSz, "1\0"s}},
       -1,
       "",
       ""},
      {"Version over 512 bytes",
       {{"InstallDir", platform::kRegSz, "C:\\A\0"s},
        {"Version", platform::kRegSz, longest + "y\0"s}},
       -1,
       "",
       ""},
      {"InstallDir of exactly 512 bytes",
       {{"InstallDir", platform::kRegSz, longest + '\0'}, {"Version", platform::kRegSz, "1\0"s}},
       0,
       longest,
       "1"},
      {"data without NUL is read to its end",
       {{"InstallDir", platform::kRegSz, "C:\\Tools"s}, {"Version", platform::kRegSz, "2.1"s}},
       0,
       "C:\\Tools",
       "2.1"},
      {"text ends at the first NUL",
       {{"InstallDir", platform::kRegSz, "C:\\A\0junk\0"s}, {"Version", platform::kRegSz, "\0x"s}},
       0,
       "C:\\A",
       ""},
      {"types are not examined",
       {{"InstallDir", platform::kRegBinary, "E:\\Bin\0\x01"s},
        {"Version", platform::kRegDword, "\x35\0\0\0"s}},
       0,
       "E:\\Bin",
       "5"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearProductKey();
    for (const PlantedValue& value : c.values) {
      Plant(kProductKey, value.name, value.type, value.data);
    }
    std::string folder, version;
    ASSERT_EQ(ReadPreviousInstall(folder, version), c.result);
    if (c.result == 0) {
      EXPECT_EQ(folder, c.folder);
      EXPECT_EQ(version, c.version);
    }
  }
}

}  // namespace

namespace {

// The proposed folder: the previous installation's, else where 32-bit programs go on the machine
// that drive C: makes (a 64-bit Windows has "Program Files (x86)", a 32-bit one only "Program
// Files"), else the default, which then fails the folder check.
TEST_F(ReadPreviousInstallTest, ProposesThePreviousFolderElseTheMachinesProgramFolder) {
  struct Case {
    const char* what;
    bool x86;          // drive C: has "Program Files (x86)"
    bool programs;     // drive C: has "Program Files"
    const char* base;  // a previous installation's folder, or null
    const char* proposed;
  };
  const Case cases[] = {
      {"a 64-bit Windows", true, true, nullptr, "C:\\Program Files (x86)"},
      {"a 32-bit Windows", false, true, nullptr, "C:\\Program Files"},
      {"a 32-bit Windows with a previous installation", false, true, "D:\\Apps", "D:\\Apps"},
      {"neither folder", false, false, nullptr, "C:\\Program Files (x86)"},
  };
  namespace fs = std::filesystem;
  fs::create_directories(Root() + "/drive_d/Apps");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearProductKey();
    for (const auto& [folder, wanted] :
         {std::pair{"Program Files (x86)", c.x86}, {"Program Files", c.programs}}) {
      if (wanted) {
        fs::create_directories(OnDriveC(folder));
      } else {
        fs::remove_all(OnDriveC(folder));
      }
    }
    if (c.base != nullptr) {
      g_installBaseDir = c.base;
      ASSERT_TRUE(RegisterProduct());
    }
    EXPECT_EQ(ProposedInstallFolder(), c.proposed);
  }
}

}  // namespace

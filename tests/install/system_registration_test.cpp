// RegisterProduct: the ten values, their order and exact data, rewriting, and unwritable hives.
#include "install/system_registration.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/posix/system_root.h"
#include "tests/install/registration_fixture.h"

namespace {

using namespace std::string_literals;

class RegisterProductTest : public RegistrationFixture {
 protected:
  // The product key's three values as they must be after a registration.
  static std::vector<Value> ProductKey(const std::string& parent, const std::string& version) {
    return {{"InstallDir", parent + '\0'}, {"Version", version + '\0'}, {"AllUser", "1\0"s}};
  }
  // The uninstall entry's seven values as they must be after a registration.
  static std::vector<Value> UninstallEntry(const std::string& parent, const std::string& version) {
    const std::string product = parent + "\\Tessaron Pellomar Transfer";
    return {{"DisplayName", "Tessaron Pellomar Transfer\0"s},
            {"UninstallString", product + "\\unins000.exe" + '\0'},
            {"DisplayIcon", product + "\\Tessaron Pellomar Transfer.exe" + '\0'},
            {"Publisher", kPublisher + '\0'},
            {"HelpLink", kHomeUrl + '\0'},
            {"DisplayVersion", version + '\0'},
            {"InstallLocation", product + '\0'}};
  }
};

TEST_F(RegisterProductTest, WritesTheTenValuesInOrderThenPauses) {
  std::filesystem::create_directories(Root() + "/drive_d/Apps");
  g_installBaseDir = "D:\\Apps";
  g_productVersion = "6.70.109";

  ASSERT_TRUE(RegisterProduct());

  EXPECT_EQ(ValuesOf("Software\\Tessaron Pellomar Transfer"), ProductKey("D:\\Apps", "6.70.109"));
  EXPECT_EQ(ValuesOf(kUninstallKey), UninstallEntry("D:\\Apps", "6.70.109"));
  EXPECT_EQ(ValuesOf(kUninstallKey)[4].second.substr(0, 8), "https://");
  EXPECT_EQ(pauses_, std::vector<int>{500});
}

TEST_F(RegisterProductTest, VersionIsWrittenAsGiven) {
  EXPECT_EQ(g_productVersion, "6.70.109") << "the version before any version query";
  for (const std::string version : {"6.70.109", "7.0.3", ""}) {
    g_installBaseDir = "C:\\Program Files (x86)";
    g_productVersion = version;
    ASSERT_TRUE(RegisterProduct()) << version;
    EXPECT_EQ(ValuesOf("Software\\Tessaron Pellomar Transfer"),
              ProductKey("C:\\Program Files (x86)", version));
    EXPECT_EQ(ValuesOf(kUninstallKey), UninstallEntry("C:\\Program Files (x86)", version));
  }
}

TEST_F(RegisterProductTest, RewritesExistingKeysValueByValue) {
  Plant("Software\\Tessaron Pellomar Transfer", "InstallDir", platform::kRegSz, "E:\\Old"s + '\0');
  Plant("Software\\Tessaron Pellomar Transfer", "Version", platform::kRegBinary, "\x01\x02"s);
  Plant("Software\\Tessaron Pellomar Transfer", "AllUser", platform::kRegSz, "0\0"s);
  Plant(kUninstallKey, "DisplayName", platform::kRegSz, "Old Name\0"s);

  for (const std::string parent : {"C:\\First", "C:\\Second"}) {
    g_installBaseDir = parent;
    g_productVersion = "6.71.0";
    ASSERT_TRUE(RegisterProduct()) << parent;
    EXPECT_EQ(ValuesOf("Software\\Tessaron Pellomar Transfer"), ProductKey(parent, "6.71.0"));
    EXPECT_EQ(ValuesOf(kUninstallKey), UninstallEntry(parent, "6.71.0"));
  }
  EXPECT_EQ(pauses_, (std::vector<int>{500, 500}));
}

TEST_F(RegisterProductTest, UnwritableHiveCreatesNothing) {
  platform::posix::SystemRoot();
  MakeMachineHiveReadOnly();
  g_installBaseDir = "C:\\Apps";

  EXPECT_FALSE(RegisterProduct());
  EXPECT_TRUE(ValuesOf("Software\\Tessaron Pellomar Transfer").empty());
  EXPECT_TRUE(ValuesOf(kUninstallKey).empty());
  EXPECT_TRUE(pauses_.empty());
}

TEST_F(RegisterProductTest, UnwritableHiveStopsAtTheFirstValue) {
  Plant("Software\\Tessaron Pellomar Transfer", "InstallDir", platform::kRegSz, "E:\\Old"s + '\0');
  MakeMachineHiveReadOnly();
  g_installBaseDir = "C:\\Apps";

  EXPECT_FALSE(RegisterProduct());
  EXPECT_EQ(ValuesOf("Software\\Tessaron Pellomar Transfer"),
            (std::vector<Value>{{"InstallDir", "E:\\Old\0"s}}));
  EXPECT_TRUE(ValuesOf(kUninstallKey).empty());
  EXPECT_TRUE(pauses_.empty());
}

}  // namespace

// RegisterProduct: the ten values, their order and exact data, rewriting, unwritable hives, and
// a value that cannot be written.
#include "install/system_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/code_page.h"
#include "platform/posix/hive_write_fault.h"
#include "platform/posix/system_root.h"
#include "tests/install/registration_fixture.h"

namespace {

using namespace std::string_literals;

// Runs RegisterProduct against a machine hive below the test root and compares the values it
// leaves, their order included. The inputs are the globals g_installBaseDir and g_productVersion;
// ProductKey and UninstallEntry build the expected data from the same two strings. A finished
// registration records one pause of 500, a failed one returns false and records none. The last
// three tests block the whole hive or one chosen value to show where the sequence stops.
class RegisterProductTest : public RegistrationFixture {
 protected:
  // The product key's three values as they must be after a registration.
  static std::vector<Value> ProductKey(const std::string& parent, const std::string& version) {
    // The data include the terminating zero. "1\0"s has two characters; without the s suffix the
    // string would end before the zero.
    return {{"InstallDir", parent + '\0'}, {"Version", version + '\0'}, {"AllUser", "1\0"s}};
  }
  // The uninstall entry's seven values as they must be after a registration.
  static std::vector<Value> UninstallEntry(const std::string& parent, const std::string& version) {
    // The parent is the base folder only. For D:\Apps, InstallDir stays D:\Apps, while the
    // uninstall paths lie under D:\Apps\Tessaron Pellomar Transfer.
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
  // Index 4 is HelpLink. Its expected data come from kHomeUrl itself, so the scheme is checked
  // separately here.
  EXPECT_EQ(ValuesOf(kUninstallKey)[4].second.substr(0, 8), "https://");
  EXPECT_EQ(pauses_, std::vector<int>{500});
}

TEST_F(RegisterProductTest, VersionIsWrittenAsGiven) {
  // Has to come before the loop, which overwrites the global.
  EXPECT_EQ(g_productVersion, "6.70.109") << "the version before any version query";
  // The empty version is no special case: its value is still written, holding just the terminator.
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
  // Planted as binary, so the rewrite meets a value of another type and not just other text.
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
  // Builds the skeleton while the hive can still be written.
  platform::posix::SystemRoot();
  MakeMachineHiveReadOnly();
  g_installBaseDir = "C:\\Apps";

  EXPECT_FALSE(RegisterProduct());
  EXPECT_TRUE(ValuesOf("Software\\Tessaron Pellomar Transfer").empty());
  EXPECT_TRUE(ValuesOf(kUninstallKey).empty());
  EXPECT_TRUE(pauses_.empty());
}

TEST_F(RegisterProductTest, UnwritableHiveStopsAtTheFirstValue) {
  // Here the product key already exists, so the refusal meets a value to be replaced. The old
  // InstallDir must survive it unchanged.
  Plant("Software\\Tessaron Pellomar Transfer", "InstallDir", platform::kRegSz, "E:\\Old"s + '\0');
  MakeMachineHiveReadOnly();
  g_installBaseDir = "C:\\Apps";

  EXPECT_FALSE(RegisterProduct());
  EXPECT_EQ(ValuesOf("Software\\Tessaron Pellomar Transfer"),
            (std::vector<Value>{{"InstallDir", "E:\\Old\0"s}}));
  EXPECT_TRUE(ValuesOf(kUninstallKey).empty());
  EXPECT_TRUE(pauses_.empty());
}

// Each of the ten values in turn fails to be written, as on a failing disk: the values before it
// are in the registry, it and every later one are not, and the pause of a finished registration
// is not made.
TEST_F(RegisterProductTest, StopsAtTheFirstValueThatCannotBeWritten) {
  const std::string productKey = "Software\\Tessaron Pellomar Transfer";
  const std::vector<Value> product = ProductKey("C:\\Apps", "7.1");
  const std::vector<Value> uninstall = UninstallEntry("C:\\Apps", "7.1");
  const std::string hive = Root() + "/registry/HKEY_LOCAL_MACHINE.reg";
  // Three product values and seven uninstall values give ten rounds. Round 5, for example, is
  // uninstall[2], DisplayIcon.
  for (std::size_t failing = 0; failing < product.size() + uninstall.size(); ++failing) {
    const bool inProductKey = failing < product.size();
    // One branch is a temporary, so the conditional yields a new string. The const reference keeps
    // it alive for the whole round, which the fault callback needs because it captures the key by
    // reference.
    const std::string& key = inProductKey ? productKey : std::string(kUninstallKey);
    const std::string& name =
        inProductKey ? product[failing].first : uninstall[failing - product.size()].first;
    SCOPED_TRACE(name);
    // Values from the previous round must go. Otherwise the hive would already hold the chosen
    // name, and the very first write would fail.
    std::filesystem::remove(hive);
    // The callback is given the hive as it would be after the write and refuses it once the chosen
    // value is in it. Earlier writes lack that value and pass.
    platform::posix::SetHiveWriteFaultForTesting(
        [&](platform::RegistryRoot, const platform::posix::Hive& next) {
          const auto* written = next.FindKey(platform::AnsiToWide(key));
          const bool adds = written != nullptr &&
                            platform::posix::Hive::FindValue(*written, platform::AnsiToWide(name));
          return adds ? EIO : 0;
        });
    g_installBaseDir = "C:\\Apps";
    g_productVersion = "7.1";
    pauses_.clear();

    EXPECT_FALSE(RegisterProduct());
    // Removed before the round ends, because the callback refers to locals of this round.
    platform::posix::SetHiveWriteFaultForTesting(nullptr);

    // In round 1 this gives one product value and no uninstall values. In round 5 it gives min(5,
    // 3) = 3 and 5 - 3 = 2, so DisplayName and UninstallString are present.
    const std::size_t productWritten = std::min(failing, product.size());
    const std::size_t uninstallWritten = inProductKey ? 0 : failing - product.size();
    EXPECT_EQ(ValuesOf(productKey),
              std::vector<Value>(product.begin(), product.begin() + productWritten));
    EXPECT_EQ(ValuesOf(kUninstallKey),
              std::vector<Value>(uninstall.begin(), uninstall.begin() + uninstallWritten));
    EXPECT_TRUE(pauses_.empty());
  }
}

}  // namespace

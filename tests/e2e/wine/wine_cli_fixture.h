// The fixture of the console front end's end-to-end tests under Wine: the prefix, the loopback
// services, the product folder where the prefix's machine keeps 32-bit programs, a previous
// installation to update, and the installation log a run names.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/sha256.h"
#include "product/product_values.h"
#include "tests/e2e/cli_scenario.h"
#include "tests/e2e/wine/wine_prefix.h"
#include "tests/install/zip_builder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/install_checks.h"
#include "tests/support/maker_services.h"
#include "tests/support/posix/tree_snapshot.h"

namespace wine_cli {

namespace fs = std::filesystem;
using test_support::Rule;

using namespace cli_scenario;

inline constexpr char kProductKey[] = "Software\\Tessaron Pellomar Transfer";
inline constexpr char kDesktopLink[] = "users/Public/Desktop/Tessaron Pellomar Transfer.lnk";
inline constexpr char kStartMenuLink[] =
    "ProgramData/Microsoft/Windows/Start Menu/Tessaron Pellomar Transfer.lnk";

inline std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

inline std::string Sha256Of(const std::string& bytes) {
  platform::Sha256 digest;
  digest.Update(bytes.data(), bytes.size());
  return digest.FinishHex();
}

inline std::string Package(const std::string& marker = "7") {
  return cli_scenario::Package("MZ product " + marker, marker);
}

class WineSetupCliTest : public ::testing::Test, protected CliScenario {
 protected:
  WineSetupCliTest()
      : CliScenario("https://localhost:" + Env("TESSARON_WINE_HTTPS_PORT"),
                    Env("TESSARON_WINE_PKI")) {}

  void SetUp() override {
    ASSERT_TRUE(prefix_.Valid()) << "WINEPREFIX names no prefix: run through scripts/test-wine";
    cli_ = Env("TESSARON_WINE_CLI");
    ASSERT_TRUE(fs::exists(cli_)) << "TESSARON_WINE_CLI: " << cli_;
    ASSERT_TRUE(StartServices(std::atoi(Env("TESSARON_WINE_HTTP_PORT").c_str()),
                              std::atoi(Env("TESSARON_WINE_HTTPS_PORT").c_str())))
        << services_.Error();
    Clean();
  }
  void TearDown() override { Clean(); }

  void Clean() {
    std::error_code ignored;
    for (const char* path : {"Sentinel", kDesktopLink, kStartMenuLink, "escaped.txt", "p0", "p1",
                             "p2", "p3", "setup"}) {
      fs::remove_all(prefix_.OnDriveC(path), ignored);
    }
    // The product folder and its set-aside copies, stale ones included.
    for (const auto& entry :
         fs::directory_iterator(prefix_.OnDriveC(prefix_.ProgramsFolder()), ignored)) {
      if (entry.path().filename().string().rfind(kProductName, 0) == 0) {
        fs::remove_all(entry.path(), ignored);
      }
    }
    prefix_.DeleteMachineKey32(kProductKey);
    prefix_.DeleteMachineKey32(kUninstallKey);
  }

  std::string Product(const std::string& relative = "") const {
    return prefix_.OnDriveC(prefix_.ProgramsFolder() + "/" + kProductName +
                            (relative.empty() ? "" : "/" + relative));
  }
  // The folder the tests choose (where 32-bit programs go) and the product folder in it.
  std::string Chosen() const { return "C:\\" + prefix_.ProgramsFolder(); }
  std::string ProductWindows() const { return Chosen() + "\\" + kProductName; }
  CliResult Install() { return Install({Chosen()}); }
  CliResult Install(const std::vector<std::string>& args) {
    StartTimer();
    return prefix_.Run(cli_, args, 180);
  }
  // What an escape from the product folder would change: the product folder's neighbours, the
  // sentinel folder and the names at the top of drive C:.
  std::map<std::string, std::string> Outside() const {
    auto tree = test_tree::Snapshot(prefix_.OnDriveC(prefix_.ProgramsFolder()), Product());
    for (auto& [path, what] : test_tree::Snapshot(prefix_.OnDriveC("Sentinel"))) {
      tree["Sentinel/" + path] = what;
    }
    for (const auto& entry : fs::directory_iterator(prefix_.OnDriveC(""))) {
      tree["C:/" + entry.path().filename().string()] = "";
    }
    return tree;
  }
  bool NoPackageLeft() const { return NoPackageBelow(prefix_.OnDriveC("users")); }

  // A previous installation: files at several depths, the four kept files (one deeper too) and
  // the folder check's test file, which a failed run leaves.
  void PlantPrevious() {
    const std::pair<const char*, std::string> files[] = {
        {"Tessaron Pellomar Transfer.exe", "MZ product 6"},
        {"lib/core.dll", test_zip::NoiseBytes(30000, 7)},
        {"lib/plugins/codecs/h264.dll", "codec 6"},
        {"data/cache/a/b/c.bin", test_zip::NoiseBytes(5000, 8)},
        {".license", "licence"},
        {"set.ini", "[user]\nlang=it\n"},
        {"hw.db", "hardware"},
        {"update.zip", "pending update"},
        {"data/hw.db", "deeper hardware"},
        {".lifile", "09"},
    };
    for (const auto& [name, bytes] : files) {
      fs::create_directories(fs::path(Product(name)).parent_path());
      ASSERT_TRUE(test_support::WriteFile(Product(name), bytes));
    }
    fs::create_directories(Product("empty/folder"));
  }
  // The installation log that the run names at its end (a path on drive C:); empty when none.
  std::string LogOf(const CliResult& run) const {
    std::string path = LoggedPath(run);
    if (path.rfind("C:\\", 0) != 0) {
      return "";
    }
    path.erase(0, 3);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string text;
    test_support::ReadFile(prefix_.OnDriveC(path), text);
    return text;
  }

  WinePrefix prefix_;
  std::string cli_;
};

}  // namespace wine_cli

// End to end: installations that fail, and runs that are killed, never leave the product broken.
// Each case starts from a previous installation (files at several depths, the four kept files, a
// kept folder) and compares a listing of the product folder with sizes and SHA-256 digests
// afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "product/product_values.h"
#include "tests/e2e/cli_scenario.h"
#include "tests/install/zip_builder.h"
#include "tests/support/end_report.h"
#include "tests/support/file_bytes.h"
#include "tests/support/install_checks.h"
#include "tests/support/maker_services.h"
#include "tests/support/pid_namespace.h"
#include "tests/support/posix/tree_snapshot.h"
#include "tests/support/system_root_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace cli_scenario;
using test_support::Rule;

const std::string kCli = TESSARON_LOOPBACK_CLI;

std::string Html() {
  return "<html><head><title>Error</title></head><body>Not here.</body></html>";
}

class FailedInstallationTest : public SystemRootFixture, protected CliScenario {
 protected:
  FailedInstallationTest()
      : CliScenario("https://127.0.0.1:" + std::to_string(TESSARON_TEST_HTTPS_PORT)) {}

  void SetUp() override {
    SystemRootFixture::SetUp();
    TESSARON_SKIP_OUTSIDE_OWN_PID_NAMESPACE();
    MakeSkeleton();
    product_ = OnDriveC(kProductFolder);
    ASSERT_TRUE(StartServices(TESSARON_TEST_HTTP_PORT, TESSARON_TEST_HTTPS_PORT))
        << services_.Error();
    AnswerVersion("/products/new.zip", "8.0");
  }

  // The previous installation: a product of version 7 with files at several depths, what the
  // user added, the four kept files (one of them deeper too) and a kept folder inside "lib".
  void PlantPrevious() {
    fs::remove_all(product_);
    const std::pair<const char*, std::string> files[] = {
        {"Tessaron Pellomar Transfer.exe", "#!/bin/sh\necho product 7\n"},
        {"lib/core.dll", test_zip::NoiseBytes(30000, 7)},
        {"lib/plugins/codecs/h264.dll", "codec 7"},
        {"resources/it/strings.txt", "Trasferisci 7\n"},
        {"data/cache/a/b/c.bin", test_zip::NoiseBytes(5000, 8)},
        {"plugins/user/custom.cfg", "mine"},
        {".license", "licence"},
        {"set.ini", "[user]\nlang=it\n"},
        {"hw.db", "hardware"},
        {"update.zip", "pending update"},
        {"data/hw.db", "deeper hardware"},
        {"lib/hw.db/readme.txt", "a kept folder"},
        {".lifile", "09"},
    };
    for (const auto& [name, bytes] : files) {
      fs::create_directories((fs::path(product_) / name).parent_path());
      ASSERT_TRUE(test_support::WriteFile(product_ + "/" + name, bytes));
    }
    fs::create_directories(product_ + "/empty/folder");
    ::chmod((product_ + "/lib/hw.db").c_str(), 0555);  // read-only, in the way of a package file
  }

  CliResult Install() { return RunCli(kCli, {kChosenFolder}); }
  std::string Listing() const { return test_tree::DigestListing(product_); }
  // The same without the folder check's test file, which a failed run leaves and a completed
  // run's cleanup takes.
  std::string ListingWithoutTestFile() const {
    std::string listing = Listing();
    const std::size_t at = listing.find(".lifile ");
    return at == std::string::npos ? listing : listing.erase(at, listing.find('\n', at) + 1 - at);
  }
  bool CopyLeft() const { return fs::exists(product_ + ".previous"); }

  // The log that the run names at its end; empty when it names none.
  std::string LogOf(const CliResult& run) const {
    const std::string path = LoggedPath(run);
    std::string text;
    if (!path.empty()) {
      test_support::ReadFile(Native(path), text);
    }
    return text;
  }

  std::string product_;
};

std::string NewPackage(int payloadFiles = 3, std::size_t payloadSize = 1000) {
  std::vector<test_zip::Entry> entries = {
      {"Tessaron Pellomar Transfer.exe", "#!/bin/sh\necho product 8\n"},
      {"lib/core.dll", test_zip::NoiseBytes(40000, 80)},
      {"resources/it/strings.txt", "Trasferisci 8\n"},
  };
  for (int i = 0; i < payloadFiles; ++i) {
    entries.push_back({"payload/part" + std::to_string(i) + ".bin",
                       test_zip::NoiseBytes(payloadSize, static_cast<std::uint32_t>(i))});
  }
  return test_zip::BuildZip(entries);
}

TEST_F(FailedInstallationTest, EveryFailureLeavesThePreviousInstallationByteForByte) {
  PlantPrevious();
  const std::string before = Listing();
  const std::string package = NewPackage();
  test_zip::Entry badCrc{"zz/last.dll", "the last entry"};
  badCrc.corruptCrc = true;
  struct Case {
    const char* what;
    Rule answer;    // of the answered URL
    Rule fallback;  // of the built-in URL
    std::vector<int> stages;
    const char* report;
    const char* logged;
  };
  const Case cases[] = {
      {"404 on both URLs",
       Rule().Status(404).Body(Html()),
       Rule().Status(404).Body(Html()),
       {1, 2, -2},
       kDownloadError,
       "status 404 is no package"},
      {"500 on both URLs",
       Rule().Status(500),
       Rule().Status(500).Body(Html()),
       {1, 2, -2},
       kDownloadError,
       "status 500"},
      {"an HTML page with status 200",
       Rule().Body(Html()),
       Rule().Status(404),
       {1, 2, 3, -3},
       "unzip err",
       "package check refused the package"},
      {"a truncated package",
       Rule().Body(package.substr(0, package.size() * 3 / 5)),
       Rule().Status(404),
       {1, 2, 3, -3},
       "unzip err",
       "package check refused the package"},
      {"a ZIP without the executable",
       Rule().Body(test_zip::BuildZip({{"lib/core.dll", "x"}})),
       Rule().Status(404),
       {1, 2, 3, -3},
       "unzip err",
       "package check refused the package"},
      {"the last entry's CRC is wrong",
       Rule().Body(test_zip::BuildZip(
           {{"Tessaron Pellomar Transfer.exe", "#!/bin/sh\n"}, {"lib/core.dll", "new"}, badCrc})),
       Rule().Status(404),
       {1, 2, 3, -3},
       "unzip err",
       "rollback done"},
      {"an entry that cannot be written: a read-only folder in the way",
       Rule().Body(test_zip::BuildZip({{"Tessaron Pellomar Transfer.exe", "#!/bin/sh\n"},
                                       {"lib/core.dll", "new"},
                                       {"lib/hw.db", "a file"}})),
       Rule().Status(404),
       {1, 2, 3, -3},
       "unzip err",
       "rollback done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services_.ClearRequests();
    ASSERT_TRUE(services_.Configure("/products/new.zip", c.answer));
    ASSERT_TRUE(services_.Configure(kPackageUrlPath, c.fallback));
    const RunTimer timer;
    const CliResult run = Install();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.Stages(), c.stages) << run.output;
    EXPECT_TRUE(IsEndReport(EndReport(), 1, c.report, timer.Range())) << EndReport();
    EXPECT_EQ(Listing(), before);
    EXPECT_FALSE(CopyLeft());
    EXPECT_TRUE(NoPackageBelow(OnDriveC("Users")));
    EXPECT_NE(LogOf(run).find(c.logged), std::string::npos) << LogOf(run);
  }
}

// Runs killed at several moments of a large package's extraction: the next run puts the previous
// installation back; a run killed once its installation was complete keeps the new one.
TEST_F(FailedInstallationTest, ARunKilledAtAnyMomentLeavesTheOldOrTheNewInstallation) {
  constexpr int kPayloadFiles = 2000;
  const std::string packageFile = services_.Folder() + "/new.zip";
  ASSERT_TRUE(test_support::WriteFile(packageFile, NewPackage(kPayloadFiles, 8000)));
  const Rule package = Rule().BodyFile(packageFile);
  ASSERT_TRUE(services_.Configure("/products/new.zip", package));
  ASSERT_TRUE(services_.Configure(kPackageUrlPath, Rule().Status(404)));
  PlantPrevious();
  const std::string before = ListingWithoutTestFile();
  ASSERT_EQ(Install().exitCode, 0);
  const std::string installed = ListingWithoutTestFile();
  ASSERT_NE(installed, before);

  const auto payloadFiles = [&] {
    std::error_code error;
    const auto folder = fs::directory_iterator(product_ + "/payload", error);
    return error ? 0 : static_cast<int>(std::distance(fs::begin(folder), fs::end(folder)));
  };
  const auto complete = [&] { return fs::exists(product_ + ".previous/complete"); };
  struct Case {
    const char* what;
    std::function<bool()> moment;
    std::optional<bool> completeAtKill;  // nullopt: the kill may come just after the mark
  };
  const Case cases[] = {
      {"as the first files are written", [&] { return payloadFiles() >= 1; }, false},
      {"with two fifths written", [&] { return payloadFiles() >= kPayloadFiles * 2 / 5; }, false},
      {"with nine tenths written", [&] { return payloadFiles() >= kPayloadFiles * 9 / 10; },
       std::nullopt},
      {"once the installation was complete", complete, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlantPrevious();
    ASSERT_TRUE(services_.Configure("/products/new.zip", package));
    CliProcess run(kCli, {kChosenFolder});
    ASSERT_TRUE(run.Running());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!c.moment() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.Kill();
    EXPECT_NE(ListingWithoutTestFile(), before) << "killed after extraction began";
    // Only an installation marked complete may stay; anything short of it goes back.
    const bool completeAtKill = complete();
    EXPECT_EQ(c.completeAtKill.value_or(completeAtKill), completeAtKill);

    // The next run cannot download anything; it first finishes what the killed run left.
    ASSERT_TRUE(services_.Configure("/products/new.zip", Rule().Status(404)));
    const CliResult next = Install();
    EXPECT_EQ(next.Stages(), (std::vector<int>{1, 2, -2})) << next.output;
    EXPECT_EQ(ListingWithoutTestFile(), completeAtKill ? installed : before) << completeAtKill;
    EXPECT_FALSE(CopyLeft());
  }

  // A killed run followed by a run that succeeds ends with the new installation.
  PlantPrevious();
  ASSERT_TRUE(services_.Configure("/products/new.zip", package));
  {
    CliProcess run(kCli, {kChosenFolder});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (payloadFiles() < kPayloadFiles / 2 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }  // killed here
  EXPECT_EQ(Install().exitCode, 0);
  EXPECT_EQ(ListingWithoutTestFile(), installed);
  EXPECT_FALSE(CopyLeft());
}

}  // namespace

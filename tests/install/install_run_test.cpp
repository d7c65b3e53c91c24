// Install::Run against the loopback maker services, with real downloads, extraction and
// registration into a fresh system root; the controller's pauses are recorded, not made. Run
// ends processes by name: the tests run in a PID namespace of their own.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/product_values.h"
#include "install/install.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/install/child_processes.h"
#include "tests/install/zip_builder.h"
#include "tests/support/end_report.h"
#include "tests/support/install_checks.h"
#include "tests/support/pid_namespace.h"
#include "tests/support/services_fixture.h"
#include "util/pause.h"

namespace {

constexpr char kChosen[] = "C:\\Apps";
constexpr char kTarget[] = "C:\\Apps\\Tessaron Pellomar Transfer";

std::string Package() {
  return test_zip::BuildZip({
      {"Tessaron Pellomar Transfer.exe", "#!/bin/sh\necho product\n"},
      {"lib/", ""},
      {"lib/core.dll", test_zip::NoiseBytes(40000, 1)},
      {"lib/plugins/one.dll", test_zip::NoiseBytes(3000, 2)},
      {"readme.txt", "Tessaron Pellomar Transfer\n"},
  });
}

class InstallRunTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    savedVersion_ = g_productVersion;
    g_productVersion = kInitialProductVersion;
    g_installBaseDir = kChosen;
    std::filesystem::create_directories(OnDriveC("Apps"));
    SetPauseHook([this](int ms) { pauses_.push_back(ms); });
    Install& install = Install::Instance();
    install.stageCallback = [this](int code) { stages_.push_back(code); };
    install.progressCallback = [this](int value, const std::string&) {
      progress_.push_back({value, stages_.size()});
    };
    TESSARON_SKIP_OUTSIDE_OWN_PID_NAMESPACE();
  }
  void TearDown() override {
    Install& install = Install::Instance();
    install.stageCallback = nullptr;
    install.progressCallback = nullptr;
    SetPauseHook(nullptr);
    g_productVersion = savedVersion_;
    g_installBaseDir.clear();
    ServicesFixture::TearDown();
  }

  std::string DownloadUrl(const std::string& path) const {
    return "https://" + Endpoints().downloadHost + path;
  }
  void AnswerVersion(const std::string& durl, const std::string& version) {
    ASSERT_TRUE(Services().Configure("/getversion", Rule().Body(VersionAnswer(durl, version))));
  }
  void ServeFallback(const Rule& rule) { ASSERT_TRUE(Services().Configure(kPackageUrlPath, rule)); }

  bool InTarget(const std::string& relative) const {
    return std::filesystem::exists(OnDriveC("Apps/Tessaron Pellomar Transfer/" + relative));
  }
  // No package file is left in the user's temporary folder (where the run puts it).
  bool TempFolderEmpty() const {
    for (const auto& entry : std::filesystem::directory_iterator(Native(platform::TempFolder()))) {
      if (entry.path().extension() == ".zip") {
        return false;
      }
    }
    return true;
  }
  std::string EndReport() const { return OnlyEndReport(Services()); }
  // The run into kTarget, timed for the end report's seconds (pauses are not made here).
  bool Run() {
    timer_ = RunTimer();
    return Install::Instance().Run(kTarget);
  }
  bool EndReportIs(int status, const std::string& error) const {
    return IsEndReport(EndReport(), status, error, timer_.Range());
  }

  std::vector<int> stages_;
  std::vector<std::pair<int, std::size_t>> progress_;  // value, stages seen before it
  std::vector<int> pauses_;
  std::string savedVersion_;
  RunTimer timer_;
};

TEST_F(InstallRunTest, SuccessUsesTheAnsweredUrlAndVersion) {
  const std::string package = Package();
  ASSERT_TRUE(Services().Configure("/p/pkg.zip", Rule().Body(package).Slow(8192, 1)));
  AnswerVersion(DownloadUrl("/p/pkg.zip"), "7.0.1");

  EXPECT_TRUE(Run());

  EXPECT_EQ(stages_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  ASSERT_FALSE(progress_.empty());
  for (const auto& [value, stagesBefore] : progress_) {
    EXPECT_EQ(stagesBefore, 2u) << "progress only between stages 2 and 3";
    EXPECT_GE(value, 5);
    EXPECT_LE(value, 85);
  }
  EXPECT_EQ(progress_.back().first, 85);
  EXPECT_EQ(pauses_, (std::vector<int>{500}));  // only the registration's
  EXPECT_TRUE(InTarget("Tessaron Pellomar Transfer.exe"));
  EXPECT_TRUE(InTarget("lib/plugins/one.dll"));
  EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), "7.0.1");
  EXPECT_EQ(MachineRegistryText(kProductKeyPath, "InstallDir"), kChosen);
  EXPECT_TRUE(
      std::filesystem::exists(OnDriveC("Users/Public/Desktop/Tessaron Pellomar Transfer.lnk")));
  EXPECT_TRUE(TempFolderEmpty()) << "the package file is deleted";
  EXPECT_TRUE(Services().Requests(kPackageUrlPath).empty());

  const auto starts = Services().Requests("/install_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].body, "system=win&lang=it");
  EXPECT_TRUE(EndReportIs(0, "success")) << EndReport();
}

TEST_F(InstallRunTest, VersionQueryRetries) {
  struct Case {
    const char* what;
    std::vector<Rule> answers;
    std::size_t queries;
    std::vector<int> pauses;
    const char* version;
    bool fallbackUsed;
  };
  const std::string ok =
      R"({"code":0,"durl":")" + DownloadUrl("/p/pkg.zip") + R"(","newver":"7.2"})";
  const Case cases[] = {
      {"always failing",
       {Rule().Status(500).Body("oops")},
       5,
       {1000, 1000, 1000, 1000, 1000, 500},
       "6.70.109",
       true},
      {"code 1 always",
       {Rule().Body(R"({"code":1,"durl":"x"})")},
       5,
       {1000, 1000, 1000, 1000, 1000, 500},
       "6.70.109",
       true},
      {"failing once",
       {Rule().Body(R"({"code":2,})"), Rule().Body(ok)},
       2,
       {1000, 500},
       "7.2",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stages_.clear();
    pauses_.clear();
    g_productVersion = kInitialProductVersion;
    Services().ClearRequests();
    ASSERT_TRUE(Services().Configure("/getversion", c.answers));
    ASSERT_TRUE(Services().Configure("/p/pkg.zip", Rule().Body(Package())));
    ServeFallback(Rule().Body(Package()));

    EXPECT_TRUE(Run());
    EXPECT_EQ(stages_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
    EXPECT_EQ(Services().Requests("/getversion").size(), c.queries);
    EXPECT_EQ(pauses_, c.pauses);
    EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), c.version);
    EXPECT_EQ(Services().Requests(kPackageUrlPath).size(), c.fallbackUsed ? 1u : 0u);
    EXPECT_EQ(Services().Requests("/p/pkg.zip").size(), c.fallbackUsed ? 0u : 1u);
  }
}

TEST_F(InstallRunTest, FirstDownloadFailsThenTheFallbackServes) {
  AnswerVersion(DownloadUrl("/broken.zip"), "7.3");
  ASSERT_TRUE(Services().Configure("/broken.zip", Rule().Body(Package()).DropAfter(0)));
  ServeFallback(Rule().Body(Package()));
  EXPECT_TRUE(Run());
  EXPECT_EQ(stages_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(Services().Requests("/broken.zip").size(), 1u);
  EXPECT_EQ(Services().Requests(kPackageUrlPath).size(), 1u);
  EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), "7.3");
}

TEST_F(InstallRunTest, EmptyPackageUrlFallsBackToo) {
  AnswerVersion("http://" + Endpoints().downloadHost + "/p/pkg.zip", "7.4");  // not https
  ServeFallback(Rule().Body(Package()));
  EXPECT_TRUE(Run());
  EXPECT_EQ(Services().Requests(kPackageUrlPath).size(), 1u);
  EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), "7.4");
}

// Neither download leaves a package: whatever the first one wrote before it broke is removed, so
// nothing is ended, cleaned or unpacked.
TEST_F(InstallRunTest, BothDownloadsFail) {
  struct Case {
    const char* what;
    long long firstDropsAfter;  // bytes of the package the first download gets before it breaks
  };
  const Case cases[] = {{"first breaks before any data", 0},
                        {"first breaks after some data", 20000}};
  const std::string folder = OnDriveC("Apps/Tessaron Pellomar Transfer");
  std::filesystem::create_directories(folder);
  ChildProcesses programs(Root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stages_.clear();
    Services().ClearRequests();
    std::ofstream(folder + "/old.dll") << "old";
    const pid_t adb = programs.Start("adb");
    ASSERT_GT(adb, 0);
    AnswerVersion(DownloadUrl("/broken.zip"), "7.5");
    ASSERT_TRUE(
        Services().Configure("/broken.zip", Rule().Body(Package()).DropAfter(c.firstDropsAfter)));
    ServeFallback(Rule().Body(Package()).DropAfter(0));

    EXPECT_FALSE(Run());
    EXPECT_EQ(stages_, (std::vector<int>{1, 2, -2}));
    EXPECT_TRUE(EndReportIs(1, "it download errorit [file no exist]")) << EndReport();
    EXPECT_EQ(Services().Requests("/broken.zip").size(), 1u);
    EXPECT_EQ(Services().Requests(kPackageUrlPath).size(), 1u);
    EXPECT_TRUE(EndedBySignal(programs.TerminateAndReap(adb), SIGTERM)) << "nothing was ended";
    EXPECT_TRUE(InTarget("old.dll")) << "the target folder is untouched";
    EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), "<no key>");
    EXPECT_TRUE(TempFolderEmpty());
  }
}

TEST_F(InstallRunTest, PackagesThatDoNotUnpack) {
  struct Case {
    const char* what;
    std::string body;
  };
  const Case cases[] = {
      {"not a ZIP archive", "<html>this is no package</html>"},
      {"no executable", test_zip::BuildZip({{"readme.txt", "only a readme"}})},
      {"executable in a sub-folder only",
       test_zip::BuildZip({{"bin/Tessaron Pellomar Transfer.exe", "x"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stages_.clear();
    Services().ClearRequests();
    AnswerVersion(DownloadUrl("/p/pkg.zip"), "7.6");
    ASSERT_TRUE(Services().Configure("/p/pkg.zip", Rule().Body(c.body)));
    EXPECT_FALSE(Run());
    EXPECT_EQ(stages_, (std::vector<int>{1, 2, 3, -3}));
    EXPECT_TRUE(EndReportIs(1, "unzip err")) << EndReport();
    EXPECT_TRUE(TempFolderEmpty()) << "the package file is deleted";
    EXPECT_FALSE(InTarget("Tessaron Pellomar Transfer.exe"));
  }
  EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), "<no key>");
}

TEST_F(InstallRunTest, PreviousInstallationKeepsItsFourFiles) {
  const std::string base = OnDriveC("Apps/Tessaron Pellomar Transfer/");
  std::filesystem::create_directories(base + "data");
  // A kept name in another case is deleted; a system that finds names without regard to case
  // cannot hold both spellings at once, so there the other case is left out.
  std::vector<std::string> gone = {"old.dll", "data/cache.bin"};
  if (!test_support::NamesIgnoreCase()) {
    gone.push_back("Set.ini");
  }
  for (const char* name : {".license", "set.ini", "hw.db", "update.zip", "data/hw.db"}) {
    std::ofstream(base + name) << "previous " << name;
  }
  for (const std::string& name : gone) {
    std::ofstream(base + name) << "previous " << name;
  }
  AnswerVersion(DownloadUrl("/p/pkg.zip"), "8.0");
  ASSERT_TRUE(Services().Configure("/p/pkg.zip", Rule().Body(Package())));
  EXPECT_TRUE(Run());
  for (const char* kept : {".license", "set.ini", "hw.db", "update.zip", "data/hw.db"}) {
    std::ifstream in(base + kept);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, std::string("previous ") + kept);
  }
  for (const std::string& name : gone) {
    EXPECT_FALSE(InTarget(name)) << name;
  }
  EXPECT_TRUE(InTarget("Tessaron Pellomar Transfer.exe"));
}

}  // namespace

// Install::Run against the loopback maker services, with real downloads, extraction and
// registration into a fresh system root; the controller's pauses are recorded, not made. Run
// ends processes by name: the tests run in a PID namespace of their own.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "install/install.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/sha256.h"
#include "product/product_values.h"
#include "tests/install/zip_builder.h"
#include "tests/support/announced_digest_cases.h"
#include "tests/support/end_report.h"
#include "tests/support/file_bytes.h"
#include "tests/support/install_checks.h"
#include "tests/support/pid_namespace.h"
#include "tests/support/posix/child_processes.h"
#include "tests/support/posix/tree_snapshot.h"
#include "tests/support/services_fixture.h"
#include "util/pause.h"
#include "util/random_text.h"

namespace {

// The base folder the user chose. The registry's InstallDir is expected to hold this path, not the
// product folder below it.
constexpr char kChosen[] = "C:\\Apps";
constexpr char kTarget[] = "C:\\Apps\\Tessaron Pellomar Transfer";

// Other tests depend on this content: the log test expects a count of 5 entries, "lib/" included,
// and the tests that break a download after 20000 bytes need a package larger than that. None of
// the names is one that an installation keeps, so a kept file found after a run cannot have come
// from here.
std::string Package() {
  return test_zip::BuildZip({
      {"Tessaron Pellomar Transfer.exe", "#!/bin/sh\necho product\n"},
      {"lib/", ""},
      {"lib/core.dll", test_zip::NoiseBytes(40000, 1)},
      {"lib/plugins/one.dll", test_zip::NoiseBytes(3000, 2)},
      {"readme.txt", "Tessaron Pellomar Transfer\n"},
  });
}

// The controller, the product version, the base folder and the pause hook belong to the whole
// process, not to one test. SetUp therefore puts each in a known state and TearDown takes it back,
// while the vectors collect what the callbacks report during a run.
class InstallRunTest : public ServicesFixture {
 protected:
  // The base fixture goes first because OnDriveC needs its system root. The version is saved
  // before it is overwritten, so that TearDown can restore it.
  void SetUp() override {
    ServicesFixture::SetUp();
    savedVersion_ = g_productVersion;
    g_productVersion = kInitialProductVersion;
    g_installBaseDir = kChosen;
    std::filesystem::create_directories(OnDriveC("Apps"));
    // Recording in place of waiting keeps the retry tests fast and makes the exact sequence of
    // pauses something to compare.
    SetPauseHook([this](int ms) { pauses_.push_back(ms); });
    Install& install = Install::Instance();
    install.stageCallback = [this](int code) { stages_.push_back(code); };
    install.progressCallback = [this](int value, const std::string&) {
      // The number of stages seen so far places each progress value in the run: 2 means after
      // stage 2 and before stage 3.
      progress_.push_back({value, stages_.size()});
    };
    // Outside such a namespace, Run could end programs of the machine that happen to bear one of
    // the names.
    TESSARON_SKIP_OUTSIDE_OWN_PID_NAMESPACE();
  }
  // The callbacks and the hook capture this fixture, but the controller outlives it. They must be
  // cleared here, or a later run would call into a destroyed object.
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
  // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
  // failed but goes on.
  void AnswerVersion(const std::string& durl, const std::string& version) {
    ASSERT_TRUE(Services().Configure("/getversion", Rule().Body(VersionAnswer(durl, version))));
  }
  // The package behind the built-in URL, which Run turns to when the answered one gives no usable
  // package.
  void ServeFallback(const Rule& rule) { ASSERT_TRUE(Services().Configure(kPackageUrlPath, rule)); }

  bool InTarget(const std::string& relative) const {
    return std::filesystem::exists(OnDriveC("Apps/Tessaron Pellomar Transfer/" + relative));
  }
  // No package file is left in the user's temporary folder (where the run puts it).
  bool TempFolderEmpty() const {
    // Only the extension counts, so other files in the folder do not disturb the check.
    for (const auto& entry : std::filesystem::directory_iterator(Native(platform::TempFolder()))) {
      if (entry.path().extension() == ".zip") {
        return false;
      }
    }
    return true;
  }
  // The installation log of the last run.
  std::string LogText() const {
    // The path comes from the controller, so this is meaningful only after a run. The file is read
    // anew on each call.
    std::string text;
    test_support::ReadFile(Native(Install::Instance().logPath), text);
    return text;
  }
  static std::string Sha256Of(const std::string& bytes) {
    platform::Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.FinishHex();
  }
  std::string EndReport() const { return OnlyEndReport(Services()); }
  // The run into kTarget, timed for the end report's seconds (pauses are not made here).
  bool Run() {
    // A new timer for every run keeps the time of earlier cases in the same test out of the
    // expected range.
    timer_ = RunTimer();
    return Install::Instance().Run(kTarget);
  }
  // Call this after Run, since the range of seconds it accepts comes from the timer that Run
  // started.
  bool EndReportIs(int status, const std::string& error) const {
    return IsEndReport(EndReport(), status, error, timer_.Range());
  }

  std::vector<int> stages_;
  std::vector<std::pair<int, std::size_t>> progress_;  // value, stages seen before it
  std::vector<int> pauses_;
  std::string savedVersion_;
  RunTimer timer_;
};

// The plain successful run, with every lasting effect checked: stages, progress, files, registry,
// shortcut, cleanup and both reports.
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
  // 85 stands for 100 percent downloaded; the rest of the scale is not used by the download.
  EXPECT_EQ(progress_.back().first, 85);
  EXPECT_EQ(pauses_, (std::vector<int>{500}));  // only the registration's
  EXPECT_TRUE(InTarget("Tessaron Pellomar Transfer.exe"));
  EXPECT_TRUE(InTarget("lib/plugins/one.dll"));
  EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), "7.0.1");
  EXPECT_EQ(MachineRegistryText(kProductKeyPath, "InstallDir"), kChosen);
  EXPECT_TRUE(
      std::filesystem::exists(OnDriveC("Users/Public/Desktop/Tessaron Pellomar Transfer.lnk")));
  EXPECT_TRUE(TempFolderEmpty()) << "the package file is deleted";
  // With a good first download the built-in URL must not be asked at all.
  EXPECT_TRUE(Services().Requests(kPackageUrlPath).empty());

  const auto starts = Services().Requests("/install_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].body, "system=win&lang=it");
  EXPECT_TRUE(EndReportIs(0, "success")) << EndReport();
}

// An answer counts as failed when its status is an error, its code is not 0 or its JSON is broken.
// After five failures the run does not stop: it installs from the built-in URL under the version
// it started with.
TEST_F(InstallRunTest, VersionQueryRetries) {
  struct Case {
    const char* what;
    // Answers are given in order and the last one repeats, so a single rule serves all five
    // queries.
    std::vector<Rule> answers;
    std::size_t queries;
    // Each failed query is followed by a pause of 1000, the fifth included, and the registration
    // adds its 500. Five failures therefore give six entries and one failure gives two.
    std::vector<int> pauses;
    const char* version;
    bool fallbackUsed;
  };
  // Written by hand as JSON because its download address is known only at run time.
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
    // A version taken from an answer stays in this global, so without the reset one case could
    // pass with the version of another.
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
    // Exactly one of the two addresses serves the package, and it is asked once.
    EXPECT_EQ(Services().Requests(kPackageUrlPath).size(), c.fallbackUsed ? 1u : 0u);
    EXPECT_EQ(Services().Requests("/p/pkg.zip").size(), c.fallbackUsed ? 0u : 1u);
  }
}

// A connection that breaks before any data is not tried again, hence a single request for the
// broken address. The switch to the built-in URL is invisible in the stages, and the registered
// version is still the answered one, although the package came from elsewhere.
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

// An address without https is not used, but the rest of the answer is: version 7.4 is registered
// with the package from the built-in URL.
TEST_F(InstallRunTest, EmptyPackageUrlFallsBackToo) {
  AnswerVersion("http://" + Endpoints().downloadHost + "/p/pkg.zip", "7.4");  // not https
  ServeFallback(Rule().Body(Package()));
  EXPECT_TRUE(Run());
  EXPECT_EQ(Services().Requests(kPackageUrlPath).size(), 1u);
  EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), "7.4");
}

// Neither download leaves a package: whatever the first one wrote before it broke is removed, so
// nothing is ended, cleaned or unpacked. A first download that broke after some data is tried
// three more times (every later try breaks before any data) before it counts as failed.
TEST_F(InstallRunTest, BothDownloadsFail) {
  struct Case {
    const char* what;
    long long firstDropsAfter;  // bytes of the package the first download gets before it breaks
    std::size_t firstRequests;
    std::vector<int> pauses;
  };
  // The waits double from one retry to the next: 1000, 2000, 4000. With the first attempt that
  // makes four requests, whereas a break at byte 0 makes one request and no wait.
  const Case cases[] = {{"first breaks before any data", 0, 1, {}},
                        {"first breaks after some data", 20000, 4, {1000, 2000, 4000}}};
  const std::string folder = OnDriveC("Apps/Tessaron Pellomar Transfer");
  std::filesystem::create_directories(folder);
  ChildProcesses programs(Root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stages_.clear();
    Services().ClearRequests();
    std::ofstream(folder + "/old.dll") << "old";
    // A running program with a name that Run would end once it has a package. It serves as
    // evidence that the run stopped before that step.
    const pid_t adb = programs.Start("adb");
    ASSERT_GT(adb, 0);
    AnswerVersion(DownloadUrl("/broken.zip"), "7.5");
    ASSERT_TRUE(
        Services().Configure("/broken.zip", {Rule().Body(Package()).DropAfter(c.firstDropsAfter),
                                             Rule().Body(Package()).DropAfter(0)}));
    ServeFallback(Rule().Body(Package()).DropAfter(0));
    pauses_.clear();

    EXPECT_FALSE(Run());
    // A failure is reported as the negated number of the stage it happened in, and no stage
    // follows it.
    EXPECT_EQ(stages_, (std::vector<int>{1, 2, -2}));
    EXPECT_TRUE(EndReportIs(1, "it download errorit [file no exist]")) << EndReport();
    EXPECT_EQ(Services().Requests("/broken.zip").size(), c.firstRequests);
    EXPECT_EQ(pauses_, c.pauses);
    EXPECT_EQ(Services().Requests(kPackageUrlPath).size(), 1u);
    // The child has to die from the SIGTERM sent here, which requires that it was still running
    // after the run.
    EXPECT_TRUE(EndedBySignal(programs.TerminateAndReap(adb), SIGTERM)) << "nothing was ended";
    EXPECT_TRUE(InTarget("old.dll")) << "the target folder is untouched";
    EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), "<no key>");
    EXPECT_TRUE(TempFolderEmpty());
  }
}

// There are two ways to fail after the download. The package check refuses the file before the
// target is touched, or extraction fails midway and what was written has to be undone. Both must
// end with the same stages, the same report and an unchanged folder.
TEST_F(InstallRunTest, PackagesThatFailLeaveThePreviousInstallationAsItWas) {
  const std::string base = OnDriveC("Apps/Tessaron Pellomar Transfer/");
  // A mixture on purpose: names that an installation keeps, and others that it deletes or
  // overwrites, some of them deep in sub-folders. A rollback that restored only one group would
  // show in the snapshot.
  for (const char* name : {".license", "set.ini", "hw.db", "Tessaron Pellomar Transfer.exe",
                           "lib/core.dll", "data/hw.db", "data/cache/deep/x.bin"}) {
    std::filesystem::create_directories(std::filesystem::path(base + name).parent_path());
    std::ofstream(base + name) << "previous " << name;
  }
  // An entry called "update.zip" cannot be written as a file while a folder with content has that
  // name, which makes extraction fail after the executable is already in place.
  std::filesystem::create_directories(base + "update.zip/inner");  // a kept folder
  // Taken once, before all cases, so every case must restore the very same state and small losses
  // cannot add up unnoticed.
  const auto before = test_tree::Snapshot(base);

  constexpr char kRefused[] = "package check refused the package";
  constexpr char kRolledBack[] = "rollback done";
  // The wrong checksum sits in the last entry, so the executable and lib/core.dll are written
  // before the fault is found.
  test_zip::Entry badCrc{"zz-last.dll", "corrupt"};
  badCrc.corruptCrc = true;
  const std::string package = Package();
  struct Case {
    const char* what;
    std::string body;
    const char* logged;
  };
  const Case cases[] = {
      {"not a ZIP archive", "<html>this is no package</html>", kRefused},
      {"a cut package", package.substr(0, package.size() * 2 / 3), kRefused},
      {"no executable", test_zip::BuildZip({{"readme.txt", "only a readme"}}), kRefused},
      {"executable in a sub-folder only",
       test_zip::BuildZip({{"bin/Tessaron Pellomar Transfer.exe", "x"}}), kRefused},
      {"the last entry's CRC is wrong, after the executable was written",
       test_zip::BuildZip(
           {{"Tessaron Pellomar Transfer.exe", "new"}, {"lib/core.dll", "new"}, badCrc}),
       kRolledBack},
      {"an entry that cannot be written: a kept folder is in the way",
       test_zip::BuildZip({{"Tessaron Pellomar Transfer.exe", "new"}, {"update.zip", "new"}}),
       kRolledBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stages_.clear();
    Services().ClearRequests();
    AnswerVersion(DownloadUrl("/p/pkg.zip"), "7.6");
    ASSERT_TRUE(Services().Configure("/p/pkg.zip", Rule().Body(c.body)));
    EXPECT_FALSE(Run());
    // Stage 3 is reached because the download itself succeeded; the failure belongs to unpacking.
    EXPECT_EQ(stages_, (std::vector<int>{1, 2, 3, -3}));
    EXPECT_TRUE(EndReportIs(1, "unzip err")) << EndReport();
    EXPECT_TRUE(TempFolderEmpty()) << "the package file is deleted";
    EXPECT_EQ(test_tree::Snapshot(base), before);
    // No folder of this name may be left beside the target, or the user would keep a second copy
    // of the installation.
    EXPECT_FALSE(std::filesystem::exists(OnDriveC("Apps/Tessaron Pellomar Transfer.previous")));
    // The log is what tells the two ways apart, since stages, report and folder are the same for
    // both.
    EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
  }
  // Checked once at the end, as no case may have registered anything.
  EXPECT_EQ(MachineRegistryText(kProductKeyPath, "Version"), "<no key>");
}

// The announced digest: every digit counts, letter case does not, and a field that is not 64
// hexadecimal digits is ignored. A refused package takes the built-in URL.
TEST_F(InstallRunTest, DigestOfTheAnsweredPackage) {
  const std::string package = Package();
  // It differs from the first package in the text of its executable, and that text later tells
  // which of the two was installed.
  const std::string fallback = test_zip::BuildZip({
      {"Tessaron Pellomar Transfer.exe", "#!/bin/sh\necho fallback\n"},
  });
  const std::string digest = Sha256Of(package);
  // The first digest is well formed but belongs to the other package, so the download is refused.
  // The second lacks one digit, leaving 63, so it is treated as if none had been announced and the
  // first package is installed.
  std::vector<AnnouncedDigestCase> cases = {
      {"digest does not match: the fallback is downloaded",
       Sha256Of(fallback),
       true,
       {"digest mismatch"}},
      {"malformed digest is ignored", digest.substr(1), false, {"not 64 hexadecimal digits"}},
  };
  for (AnnouncedDigestCase& edge : AnnouncedDigestCases(digest)) {
    cases.push_back(std::move(edge));
  }
  for (const AnnouncedDigestCase& c : cases) {
    SCOPED_TRACE(c.what);
    stages_.clear();
    Services().ClearRequests();
    ASSERT_TRUE(Services().Configure(
        "/getversion",
        Rule().Body(DigestVersionAnswer(DownloadUrl("/p/pkg.zip"), "7.7", c.sha256))));
    ASSERT_TRUE(Services().Configure("/p/pkg.zip", Rule().Body(package)));
    ServeFallback(Rule().Body(fallback));
    EXPECT_TRUE(Run());
    EXPECT_EQ(stages_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
    EXPECT_TRUE(EndReportIs(0, "success")) << EndReport();
    // One request even on a mismatch: a package with the wrong digest is not fetched again from
    // the same address.
    EXPECT_EQ(Services().Requests("/p/pkg.zip").size(), 1u);
    EXPECT_EQ(Services().Requests(kPackageUrlPath).size(), c.fallbackUsed ? 1u : 0u);
    std::ifstream exe(OnDriveC("Apps/Tessaron Pellomar Transfer/Tessaron Pellomar Transfer.exe"));
    const std::string text((std::istreambuf_iterator<char>(exe)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("fallback") != std::string::npos, c.fallbackUsed) << text;
    for (const std::string& line : c.logged) {
      EXPECT_NE(LogText().find(line), std::string::npos) << line << "\n" << LogText();
    }
  }
}

// Two attempts on the package file in the temporary folder: names taken before the run starts, and
// a swap while the download is going on. Neither may change what gets installed.
TEST_F(InstallRunTest, PlantedAndSwappedPackageFilesAreNeverExtracted) {
  // A valid archive with the executable at its top, so the package check would accept it; only the
  // way the run handles its file keeps it out.
  const std::string evil = test_zip::BuildZip({
      {"Tessaron Pellomar Transfer.exe", "#!/bin/sh\necho evil\n"},
      {"evil.dll", "evil"},
  });
  ASSERT_TRUE(test_support::WriteFile(OnDriveC("victim.txt"), "victim"));
  const std::string temp = Native(platform::TempFolder());
  // Files under every name the run may generate in the next seconds: a package and a link.
  const auto now = static_cast<std::uint32_t>(std::time(nullptr));
  // The file name is derived from the time in seconds, so ten seconds of names are occupied. Even
  // seconds get a package that must not be used, odd ones a link through which a careless write
  // would overwrite victim.txt.
  for (std::uint32_t second = now; second < now + 10; ++second) {
    const std::string name = temp + "/" + RandomText(12, second) + ".zip";
    if (second % 2 == 0) {
      ASSERT_TRUE(test_support::WriteFile(name, evil));
    } else {
      std::filesystem::create_symlink(OnDriveC("victim.txt"), name);
    }
  }
  AnswerVersion(DownloadUrl("/p/pkg.zip"), "7.8");
  ASSERT_TRUE(Services().Configure("/p/pkg.zip", Rule().Body(Package()).Slow(8192, 2)));
  // During the download the package file is moved away and another put under its name.
  bool swapped = false;
  // This takes the place of the fixture's progress callback, so progress_ stays empty here. The
  // flag limits the swap to one; later reports return at once.
  Install::Instance().progressCallback = [&](int, const std::string&) {
    if (swapped) {
      return;
    }
    // Read inside the callback because the run decides on the path only after it has started.
    const std::string path = Native(Install::Instance().packagePath);
    // Renaming leaves an open file open, so the download goes on into the moved file while another
    // one holds the old name.
    std::filesystem::rename(path, temp + "/moved-away.zip");
    swapped = test_support::WriteFile(path, evil);
  };

  EXPECT_TRUE(Run());
  EXPECT_TRUE(swapped);
  EXPECT_EQ(stages_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_TRUE(InTarget("lib/plugins/one.dll"));
  // Together with the check before it, this shows that the run unpacked the file it had written
  // itself and did not look it up again by name.
  EXPECT_FALSE(InTarget("evil.dll"));
  std::string text;
  ASSERT_TRUE(test_support::ReadFile(OnDriveC("victim.txt"), text));
  EXPECT_EQ(text, "victim");
  ASSERT_TRUE(test_support::ReadFile(Native(Install::Instance().packagePath), text));
  EXPECT_EQ(text, evil) << "what took the package's name is not the run's to remove";
}

TEST_F(InstallRunTest, TheLogTellsWhatHappenedWithoutBodies) {
  const std::string package = Package();
  // The digest is announced so that the log has a match to tell of.
  ASSERT_TRUE(Services().Configure(
      "/getversion", Rule().Body(R"({"code":0,"durl":")" + DownloadUrl("/p/pkg.zip") +
                                 R"(","newver":"7.9","sha256":")" + Sha256Of(package) + R"("})")));
  // The first answer breaks after 20000 bytes and the second serves the remainder. The log must
  // therefore show status 200 with 20000 bytes and then status 206, partial content, from byte
  // 20000.
  ASSERT_TRUE(Services().Configure("/p/pkg.zip",
                                   {Rule().Body(package).DropAfter(20000), Rule().Body(package)}));
  EXPECT_TRUE(Run());
  const std::string log = LogText();
  // The entries are spelled out as std::string because a braced list in a range-for needs one
  // common type, and some entries are already built by concatenation.
  for (const std::string& expected :
       {std::string("Tessaron setup "), std::string("system: "),
        "POST https://" + Endpoints().statsHost + "/install_start: status ",
        std::string("version answer: code \"0\", durl \""), std::string("newver \"7.9\""),
        "GET " + DownloadUrl("/p/pkg.zip") + ": status 200, 20000 bytes",
        std::string("resuming from there"), std::string("from byte 20000: status 206"),
        std::string("SHA-256 matches"), std::string("package check: a ZIP archive of 5 entries"),
        std::string("stage 1 (Started)"), std::string("stage 10 (Completed)"),
        std::string("installation complete")}) {
    EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
  }
  EXPECT_EQ(log.find("\"msg\""), std::string::npos) << "no report's answer";
  EXPECT_EQ(log.find("echo product"), std::string::npos) << "no package bytes";
  // Every line starts with its time: "2025-01-15 12:34:56.789  ".
  const auto stamped = [](const std::string& line) {
    const std::string shape = "dddd-dd-dd dd:dd:dd.ddd  ";
    // The stamp takes 25 characters, so a line needs at least 26: a time without any text after it
    // does not pass.
    if (line.size() <= shape.size()) {
      return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
      // A 'd' in the shape stands for any digit and every other character for itself. The cast is
      // needed because isdigit is undefined for negative values, which a plain char can hold.
      if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i]))
                          : line[i] != shape[i]) {
        return false;
      }
    }
    return true;
  };
  std::istringstream lines(log);
  // Going line by line also catches a message with a line break in it, whose second line would
  // have no time.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(stamped(line)) << line;
  }
}

// Four names are kept, and the rule holds in sub-folders too: data/hw.db stays while
// data/cache.bin beside it goes.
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
    // Each file holds its own name, so the later comparison notices a kept file that was emptied,
    // replaced or mixed up with another.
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

// End to end under Wine: the Windows console front end (built with its endpoints on loopback
// ports, reached as localhost, trusting the Windows build's test CA built in) installs into the
// Wine prefix's drive C: from the loopback maker services. Files, the registry in the 32-bit
// view, both link files (read by lnkinfo), running copies and the reports are checked afterwards;
// failed installations leave the previous one byte for byte, the announced digest and resumed
// transfers are checked through the installation log and the requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/e2e/wine/wine_cli_fixture.h"
#include "tests/support/announced_digest_cases.h"
#include "tests/support/end_report.h"
#include "tests/support/posix/lnkinfo_reader.h"

namespace {

namespace fs = std::filesystem;
using test_support::Rule;
using namespace cli_scenario;
using namespace wine_cli;

// Without a folder argument and without a previous installation the run takes the machine's
// folder for 32-bit programs: "C:\Program Files (x86)", or "C:\Program Files" in a 32-bit prefix.
TEST_F(WineSetupCliTest, InstallsTreeKeysLinksAndReports) {
  AnswerVersion("/products/7.0.1.zip", "7.0.1");
  ASSERT_TRUE(services_.Configure("/products/7.0.1.zip", Rule().Body(Package())));

  const CliResult run = Install({});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, 3, 4, 5, 10})) << run.output;

  EXPECT_EQ(ReadText(Product("Tessaron Pellomar Transfer.exe")), "MZ product 7");
  EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")), "codec 7");
  EXPECT_EQ(ReadText(Product("resources/it/strings.txt")), "Trasferisci\n");
  EXPECT_TRUE(NoPackageLeft()) << "the package file is deleted";

  const auto product = prefix_.MachineKey32(kProductKey);
  EXPECT_EQ(product, (std::map<std::string, std::string>{
                         {"InstallDir", Chosen()}, {"Version", "7.0.1"}, {"AllUser", "1"}}));
  const auto uninstall = prefix_.MachineKey32(kUninstallKey);
  const std::string folder = ProductWindows();
  EXPECT_EQ(uninstall, (std::map<std::string, std::string>{
                           {"DisplayName", "Tessaron Pellomar Transfer"},
                           {"UninstallString", folder + "\\unins000.exe"},
                           {"DisplayIcon", folder + "\\Tessaron Pellomar Transfer.exe"},
                           {"Publisher", kPublisher},
                           {"HelpLink", "https://localhost:" + Env("TESSARON_WINE_HTTPS_PORT")},
                           {"DisplayVersion", "7.0.1"},
                           {"InstallLocation", folder}}));

  for (const char* link : {kDesktopLink, kStartMenuLink}) {
    SCOPED_TRACE(link);
    const auto fields = ReadWithLnkinfo(prefix_.OnDriveC(link));
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->at("Local path"), folder + "\\Tessaron Pellomar Transfer.exe");
    EXPECT_EQ(fields->at("Working directory"), folder);
  }

  ExpectReportsOfACompletedRun();
}

// Five failed queries a second apart, then the built-in URL; its version stays the built-in one.
TEST_F(WineSetupCliTest, VersionEndpointFailingFiveTimesTakesTheFallback) {
  ASSERT_TRUE(services_.Configure("/getversion", Rule().Status(503).Body("busy")));
  ASSERT_TRUE(services_.Configure(kPackageUrlPath, Rule().Body(Package("fallback"))));
  const CliResult run = Install();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(services_.Requests("/getversion").size(), 5u);
  EXPECT_EQ(services_.Requests(kPackageUrlPath).size(), 1u);
  EXPECT_TRUE(EndReportIs(0, "success", 5)) << "five pauses of a second: " << EndReport();
  EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")), "codec fallback");
  EXPECT_EQ(prefix_.MachineKey32(kProductKey)["Version"], "6.70.109");
  EXPECT_EQ(prefix_.MachineKey32(kUninstallKey)["DisplayVersion"], "6.70.109");
}

TEST_F(WineSetupCliTest, BothDownloadsFailingLeaveTheFolderUntouched) {
  fs::create_directories(Product());
  std::ofstream(Product("old.dll")) << "previous";
  AnswerVersion("/products/broken.zip", "7.2");
  ASSERT_TRUE(services_.Configure("/products/broken.zip", Rule().Body(Package()).DropAfter(0)));
  ASSERT_TRUE(services_.Configure(kPackageUrlPath, Rule().Body(Package()).DropAfter(0)));

  const auto before = test_tree::Snapshot(Product());
  const CliResult run = Install();
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, -2})) << run.output;
  EXPECT_TRUE(EndReportIs(1, kDownloadError)) << EndReport();
  auto after = test_tree::Snapshot(Product());
  after.erase(".lifile");  // the folder check's test file, written before the installation
  EXPECT_EQ(after, before) << "the folder is untouched";
  EXPECT_TRUE(prefix_.MachineKey32(kProductKey).empty());
  EXPECT_FALSE(fs::exists(prefix_.OnDriveC(kDesktopLink)));
  EXPECT_TRUE(NoPackageLeft());
}

// Hostile names stay below the product folder; links planted in the product folder (as a user of
// the host would plant them below the Wine drive) are never written through.
TEST_F(WineSetupCliTest, HostileArchiveAndPlantedLinksWriteNothingOutside) {
  fs::create_directories(prefix_.OnDriveC("Sentinel/inner"));
  std::ofstream(prefix_.OnDriveC("Sentinel/victim.txt")) << "v";
  AnswerVersion("/products/hostile.zip", "7.7");
  ASSERT_TRUE(services_.Configure("/products/hostile.zip",
                                  Rule().Body(test_zip::BuildZip({
                                      {"Tessaron Pellomar Transfer.exe", "MZ hostile"},
                                      {"../escaped.txt", "1"},
                                      {"..\\..\\escaped.txt", "2"},
                                      {"C:\\Sentinel\\victim.txt", "3"},
                                      {"/tmp/escaped-tessaron.txt", "4"},
                                      {"plugins/victim.txt", "p"},
                                      {"settings.ini", "s"},
                                      {"root/escaped-tessaron.txt", "r"},
                                  }))));

  auto outside = Outside();
  CliResult run = Install();
  EXPECT_EQ(Outside(), outside) << "something was written outside the product folder\n"
                                << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, 3, 4, 5, 10})) << run.output;
  EXPECT_EQ(ReadText(prefix_.OnDriveC("Sentinel/victim.txt")), "v");
  EXPECT_FALSE(fs::exists("/escaped-tessaron.txt"));
  EXPECT_FALSE(fs::exists("/tmp/escaped-tessaron.txt"));
  EXPECT_EQ(ReadText(Product("Tessaron Pellomar Transfer.exe")), "MZ hostile");
  EXPECT_EQ(ReadText(Product("escaped.txt")), "2");
  EXPECT_EQ(ReadText(Product("Sentinel/victim.txt")), "3");
  EXPECT_EQ(ReadText(Product("tmp/escaped-tessaron.txt")), "4");
  EXPECT_EQ(ReadText(Product("plugins/victim.txt")), "p");

  // Wine 8 reaches a host link's target under the link's name, so such a link can neither be
  // removed nor moved aside as itself: the installation is refused before anything is extracted,
  // and the previous installation (links included) stays as it was.
  for (const char* planted : {"plugins", "settings.ini", "root"}) {
    fs::remove_all(Product(planted));
  }
  ASSERT_TRUE(test_support::WriteFile(Product(".lifile"), "09"));  // as the folder check writes it
  fs::create_directory_symlink(prefix_.OnDriveC("Sentinel"), Product("plugins"));
  fs::create_symlink(prefix_.OnDriveC("Sentinel/victim.txt"), Product("settings.ini"));
  fs::create_directory_symlink("/", Product("root"));
  outside = Outside();
  const std::string before = test_tree::DigestListing(Product());
  run = Install();
  EXPECT_EQ(Outside(), outside) << "something was written outside the product folder\n"
                                << run.output;
  EXPECT_EQ(ReadText(prefix_.OnDriveC("Sentinel/victim.txt")), "v");
  EXPECT_FALSE(fs::exists("/escaped-tessaron.txt"));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, 3, -3})) << run.output;
  EXPECT_EQ(test_tree::DigestListing(Product()), before);
  EXPECT_FALSE(fs::exists(Product() + ".previous"));
}

TEST_F(WineSetupCliTest, KeepsFourFilesAndASecondRunProposesTheFolder) {
  fs::create_directories(Product("data"));
  for (const char* name : {".license", "set.ini", "hw.db", "update.zip", "data/hw.db",
                           "data/session.tmp", "old.dll"}) {
    std::ofstream(Product(name)) << "kept? " << name;
  }
  AnswerVersion("/products/p.zip", "7.4");
  ASSERT_TRUE(services_.Configure("/products/p.zip", Rule().Body(Package("first"))));
  CliResult run = Install();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* kept : {".license", "set.ini", "hw.db", "update.zip", "data/hw.db"}) {
    EXPECT_EQ(ReadText(Product(kept)), std::string("kept? ") + kept);
  }
  for (const char* gone : {"data/session.tmp", "old.dll"}) {
    EXPECT_FALSE(fs::exists(Product(gone))) << gone;
  }
  AnswerVersion("/products/p.zip", "7.5");
  ASSERT_TRUE(services_.Configure("/products/p.zip", Rule().Body(Package("second"))));
  run = Install({});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(ProductWindows()), std::string::npos) << run.output;
  EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")), "codec second");
  EXPECT_EQ(prefix_.MachineKey32(kProductKey)["Version"], "7.5");
}

TEST_F(WineSetupCliTest, RunningCopiesAreEndedOthersSurvive) {
  const std::string sleeper = Env("TESSARON_WINE_SLEEPER");
  ASSERT_TRUE(fs::exists(sleeper)) << "TESSARON_WINE_SLEEPER: " << sleeper;
  WineChildren programs(prefix_);
  std::map<std::string, pid_t> pids;
  int folder = 0;
  for (const char* name : {"TESSARON PELLOMAR TRANSFER.EXE", "adb.exe", "roadblock.exe"}) {
    const pid_t pid = programs.Start(sleeper, "p" + std::to_string(folder++), name);
    ASSERT_GT(pid, 0) << name;
    pids[name] = pid;
  }
  AnswerVersion("/products/p.zip", "7.6");
  ASSERT_TRUE(services_.Configure("/products/p.zip", Rule().Body(Package())));
  const CliResult run = Install();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const auto& [name, pid] : pids) {
    const bool shouldEnd = name != "roadblock.exe";
    int status = 0;
    EXPECT_EQ(!programs.StillRunning(pid, shouldEnd ? 10000 : 500, status), shouldEnd) << name;
  }
}

// Failures from a previous installation: nothing of it changes (a listing with sizes and
// digests), no set-aside copy and no package stay behind, and the log says what happened.
TEST_F(WineSetupCliTest, FailuresLeaveThePreviousInstallationByteForByte) {
  PlantPrevious();
  const std::string before = test_tree::DigestListing(Product());
  test_zip::Entry badCrc{"zz/last.dll", "the last entry"};
  badCrc.corruptCrc = true;
  const std::string html = "<html><body>Not here.</body></html>";
  const struct {
    const char* what;
    Rule answer;  // of the answered URL; the built-in one answers 404
    std::vector<int> stages;
    const char* report;
    const char* logged;
  } cases[] = {
      {"404 on both URLs",
       Rule().Status(404).Body(html),
       {1, 2, -2},
       kDownloadError,
       "status 404 is no package"},
      {"the last entry's CRC is wrong: rolled back",
       Rule().Body(test_zip::BuildZip(
           {{"Tessaron Pellomar Transfer.exe", "MZ product 8"}, {"lib/core.dll", "new"}, badCrc})),
       {1, 2, 3, -3},
       "unzip err",
       "rollback done"},
  };
  AnswerVersion("/products/new.zip", "8.0");
  ASSERT_TRUE(services_.Configure(kPackageUrlPath, Rule().Status(404).Body(html)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services_.ClearRequests();
    ASSERT_TRUE(services_.Configure("/products/new.zip", c.answer));
    const CliResult run = Install();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.Stages(), c.stages) << run.output;
    EXPECT_TRUE(EndReportIs(1, c.report)) << EndReport();
    EXPECT_EQ(test_tree::DigestListing(Product()), before);
    EXPECT_FALSE(fs::exists(Product() + ".previous"));
    EXPECT_TRUE(NoPackageLeft());
    EXPECT_NE(LogOf(run).find(c.logged), std::string::npos) << LogOf(run) << run.output;
  }
  EXPECT_TRUE(prefix_.MachineKey32(kProductKey).empty());
}

// The package's announced digest: a mismatch takes the built-in URL; a transfer dropped at 30% is
// continued with a range, and the digest over both parts matches.
TEST_F(WineSetupCliTest, DigestMismatchTakesTheFallbackAndADropIsResumed) {
  const std::string answered = Package("answered");
  const std::size_t thirty = answered.size() * 3 / 10;
  const struct {
    const char* what;
    std::string sha256;
    std::vector<Rule> answers;
    std::size_t answeredRequests;
    const char* installed;  // the marker of the package that was installed
    const char* logged;
  } cases[] = {
      {"digest mismatch",
       Sha256Of(Package("fallback")),
       {Rule().Body(answered)},
       1,
       "fallback",
       "digest mismatch"},
      {"a drop at 30% resumed",
       Sha256Of(answered),
       {Rule().Body(answered).DropAfter(static_cast<long long>(thirty)), Rule().Body(answered)},
       2,
       "answered",
       "resuming from there"},
  };
  ASSERT_TRUE(services_.Configure(kPackageUrlPath, Rule().Body(Package("fallback"))));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services_.ClearRequests();
    ASSERT_TRUE(services_.Configure(
        "/getversion", Rule().Body(R"({"code":0,"durl":")" + Download("/products/new.zip") +
                                   R"(","newver":"8.1","sha256":")" + c.sha256 + R"("})")));
    ASSERT_TRUE(services_.Configure("/products/new.zip", c.answers));
    const CliResult run = Install();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, 3, 4, 5, 10})) << run.output;
    EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")), std::string("codec ") + c.installed);
    const auto requests = services_.Requests("/products/new.zip");
    ASSERT_EQ(requests.size(), c.answeredRequests);
    if (c.answeredRequests == 2) {
      EXPECT_EQ(requests[1].Header("Range").value_or(""), "bytes=" + std::to_string(thirty) + "-");
      EXPECT_NE(LogOf(run).find("SHA-256 matches"), std::string::npos) << LogOf(run);
      // The "progress N%" lines of the one download never go back across the break.
      std::vector<int> progress;
      std::istringstream lines(run.output);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("progress ", 0) == 0) {
          progress.push_back(std::atoi(line.c_str() + 9));
        }
      }
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << run.output;
    }
    EXPECT_EQ(services_.Requests(kPackageUrlPath).size(),
              std::string(c.installed) == "fallback" ? 1u : 0u);
    EXPECT_NE(LogOf(run).find(c.logged), std::string::npos) << LogOf(run);
    EXPECT_TRUE(NoPackageLeft());
  }
}

// The announced digest at its edges, through the Windows build's hashing: one digit off anywhere
// refuses the answered package and the built-in URL's is installed; letter case does not count; a
// field that is not 64 hexadecimal digits is ignored and the answered package installed.
TEST_F(WineSetupCliTest, AnnouncedDigestAtItsEdges) {
  const std::string answered = Package("answered");
  ASSERT_TRUE(services_.Configure("/products/new.zip", Rule().Body(answered)));
  ASSERT_TRUE(services_.Configure(kPackageUrlPath, Rule().Body(Package("fallback"))));
  for (const AnnouncedDigestCase& c : AnnouncedDigestCases(Sha256Of(answered))) {
    SCOPED_TRACE(c.what);
    services_.ClearRequests();
    ASSERT_TRUE(services_.Configure(
        "/getversion",
        Rule().Body(DigestVersionAnswer(Download("/products/new.zip"), "8.2", c.sha256))));
    const CliResult run = Install();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, 3, 4, 5, 10})) << run.output;
    EXPECT_TRUE(EndReportIs(0, "success")) << EndReport();
    EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")),
              c.fallbackUsed ? "codec fallback" : "codec answered");
    EXPECT_EQ(services_.Requests("/products/new.zip").size(), 1u);
    EXPECT_EQ(services_.Requests(kPackageUrlPath).size(), c.fallbackUsed ? 1u : 0u);
    const std::string log = LogOf(run);
    for (const std::string& line : c.logged) {
      EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
    EXPECT_TRUE(NoPackageLeft());
  }
}

}  // namespace

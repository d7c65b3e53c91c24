// End to end: the console front end (built with its endpoints on loopback) installs into a
// temporary system root from the loopback maker services; files, hive, links, processes and the
// reports the statistics endpoint received are checked afterwards. The tests run in a PID
// namespace of their own, where the program's termination by name sees only their processes.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/registry.h"
#include "product/product_values.h"
#include "tests/e2e/cli_scenario.h"
#include "tests/install/zip_builder.h"
#include "tests/support/install_checks.h"
#include "tests/support/maker_services.h"
#include "tests/support/pid_namespace.h"
#include "tests/support/posix/child_processes.h"
#include "tests/support/posix/lnkinfo_reader.h"
#include "tests/support/system_root_fixture.h"

namespace {

using namespace cli_scenario;
using test_support::Listener;
using test_support::Rule;

const std::string kCli = TESSARON_LOOPBACK_CLI;

std::string Package(const std::string& marker = "7") {
  return cli_scenario::Package("#!/bin/sh\necho product " + marker + "\n", marker);
}

// Joins the temporary system root with the loopback services. A test first configures what the
// services answer, then calls Run(), then reads files, registry and received requests back through
// the helpers below.
class SetupCliTest : public SystemRootFixture, protected CliScenario {
 protected:
  SetupCliTest() : CliScenario("https://127.0.0.1:" + std::to_string(TESSARON_TEST_HTTPS_PORT)) {}

  void SetUp() override {
    SystemRootFixture::SetUp();
    TESSARON_SKIP_OUTSIDE_OWN_PID_NAMESPACE();
    MakeSkeleton();  // the skeleton, before the tests put files on drive C:
    // A fatal failure in SetUp() keeps the test body from running, so no test meets services that
    // did not start.
    ASSERT_TRUE(StartServices(TESSARON_TEST_HTTP_PORT, TESSARON_TEST_HTTPS_PORT))
        << services_.Error();
  }

  // Without an argument this is the product folder itself, with no slash at the end.
  std::string Product(const std::string& relative = "") const {
    return OnDriveC(std::string(kProductFolder) + (relative.empty() ? "" : "/" + relative));
  }
  static std::string Registry(const std::string& key, const std::string& name) {
    return MachineRegistryText(key, name);
  }
  // Runs the program, timed for the end report's seconds.
  CliResult Run(const std::vector<std::string>& args, const std::string& program = kCli) {
    // Restarted for each run, so EndReportIs() measures the seconds of the latest run only, also
    // in tests that loop over several cases.
    StartTimer();
    return RunCli(program, args);
  }
  // Looks through the whole "Users" tree on drive C:, so a test need not know where below it the
  // package was stored.
  bool NoPackageLeft() const { return NoPackageBelow(OnDriveC("Users")); }
};

// The plain successful run: the version answer names both the package and the version, and the
// test follows them into the files, the registry, the links and the reports.
TEST_F(SetupCliTest, InstallsWithTheAnsweredUrlAndVersion) {
  AnswerVersion("/products/7.0.1.zip", "7.0.1");
  ASSERT_TRUE(services_.Configure("/products/7.0.1.zip", Rule().Body(Package())));

  const CliResult run = Run({"C:\\Program Files (x86)"});
  // Fatal, since the checks below would only repeat the failure of a run that did not complete.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Compares the whole list, so a missing, repeated or reordered stage fails as well; 10 is the
  // last code of a successful run.
  EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, 3, 4, 5, 10})) << run.output;

  EXPECT_EQ(ReadText(Product("Tessaron Pellomar Transfer.exe")), "#!/bin/sh\necho product 7\n");
  EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")), "codec 7");
  EXPECT_TRUE(NoPackageLeft());

  // The product key holds the chosen parent folder, while InstallLocation below holds the product
  // folder inside it.
  EXPECT_EQ(Registry(kProductKeyPath, "InstallDir"), "C:\\Program Files (x86)");
  EXPECT_EQ(Registry(kProductKeyPath, "Version"), "7.0.1");
  EXPECT_EQ(Registry(kProductKeyPath, "AllUser"), "1");
  EXPECT_EQ(Registry(kUninstallKey, "DisplayVersion"), "7.0.1");
  EXPECT_EQ(Registry(kUninstallKey, "InstallLocation"),
            "C:\\Program Files (x86)\\Tessaron Pellomar Transfer");
  EXPECT_EQ(Registry(kUninstallKey, "UninstallString"),
            "C:\\Program Files (x86)\\Tessaron Pellomar Transfer\\unins000.exe");

  // One link lies on the public desktop and one in the start menu; both have to lead to the
  // installed executable.
  for (const std::string& link :
       {OnDriveC("Users/Public/Desktop/Tessaron Pellomar Transfer.lnk"),
        OnDriveC("ProgramData/Microsoft/Windows/Start Menu/Tessaron Pellomar Transfer.lnk")}) {
    SCOPED_TRACE(link);
    const auto fields = ReadWithLnkinfo(link);
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->at("Local path"),
              "C:\\Program Files (x86)\\Tessaron Pellomar Transfer\\Tessaron Pellomar "
              "Transfer.exe");
  }

  ExpectReportsOfACompletedRun();
}

// Covers both ways out of a failing version query: giving up and taking the built-in URL and
// version, or going on with the first usable answer.
TEST_F(SetupCliTest, VersionEndpointFailingAlwaysOrOnce) {
  struct Case {
    const char* what;
    std::vector<Rule> answers;
    std::size_t queries;
    // Lower bound for the seconds in the end report: five failed queries make 5, one failed query
    // before a good one makes 1.
    long waited;  // whole seconds of pauses between the queries
    const char* version;
    const char* downloaded;
  };
  // The raw string ends at `)"`, so its first part closes with the quote that opens the URL's
  // value, and the second part begins with the quote that ends it.
  const std::string ok =
      R"({"code":0,"durl":")" + Download("/products/8.zip") + R"(","newver":"8.0"})";
  const Case cases[] = {
      // Runs at real speed: five queries a second apart before the built-in URL is taken.
      {"failing always", {Rule().Status(503).Body("busy")}, 5, 5, "6.70.109", kPackageUrlPath},
      {"failing once",
       {Rule().Body(R"({"code":1,})"), Rule().Body(ok)},
       2,
       1,
       "8.0",
       "/products/8.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The services live through both cases, so without this the second case would also count the
    // five queries of the first.
    services_.ClearRequests();
    ASSERT_TRUE(services_.Configure("/getversion", c.answers));
    // Only the URL this case should end up with serves a package, so a run that chose another one
    // would not find it here.
    ASSERT_TRUE(services_.Configure(c.downloaded, Rule().Body(Package())));
    const CliResult run = Run({"C:\\Program Files (x86)"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(services_.Requests("/getversion").size(), c.queries);
    EXPECT_EQ(services_.Requests(c.downloaded).size(), 1u);
    // "6.70.109" is expected when no answer ever came, "8.0" when the second query supplied it.
    EXPECT_EQ(Registry(kProductKeyPath, "Version"), c.version);
    EXPECT_EQ(Registry(kUninstallKey, "DisplayVersion"), c.version);
    EXPECT_TRUE(EndReportIs(0, "success", c.waited)) << EndReport();
  }
}

TEST_F(SetupCliTest, FirstDownloadFailsAndTheFallbackSucceeds) {
  AnswerVersion("/products/broken.zip", "7.2");
  // The connection breaks before the first byte of the body, so there is nothing to continue and
  // one request is expected.
  ASSERT_TRUE(services_.Configure("/products/broken.zip", Rule().Body(Package()).DropAfter(0)));
  ASSERT_TRUE(services_.Configure(kPackageUrlPath, Rule().Body(Package("fallback"))));
  const CliResult run = Run({"C:\\Program Files (x86)"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(services_.Requests("/products/broken.zip").size(), 1u);
  EXPECT_EQ(services_.Requests(kPackageUrlPath).size(), 1u);
  // The two packages differ in their marker, "7" against "fallback", which proves that the second
  // one was installed.
  EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")), "codec fallback");
}

// Neither download leaves a package, also when the first broke after some data had arrived (its
// continuation is then answered with an error): nothing is ended and the folder keeps what it
// held.
TEST_F(SetupCliTest, BothDownloadsFail) {
  struct Case {
    const char* what;
    long long firstDropsAfter;  // bytes of the package the first download gets before it breaks
    // A break at 0 bytes leaves nothing to continue, hence 1 request; after 30000 bytes the
    // program asks for the rest and gets the 404, hence 2.
    std::size_t firstRequests;
  };
  const Case cases[] = {{"first breaks before any data", 0, 1},
                        {"first breaks after some data", 30000, 2}};
  ChildProcesses programs(Root());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services_.ClearRequests();
    // A process under a name that a successful run would end; it has to outlive this failed one.
    const pid_t adb = programs.Start("adb");
    ASSERT_GT(adb, 0);
    std::filesystem::create_directories(Product());
    // Planted anew in each case, so a change made during the first cannot carry over into the
    // second.
    std::ofstream(Product("old.dll")) << "previous";
    AnswerVersion("/products/broken.zip", "7.2");
    ASSERT_TRUE(services_.Configure(
        "/products/broken.zip",
        {Rule().Body(Package()).DropAfter(c.firstDropsAfter), Rule().Status(404)}));
    // Breaks at once in both cases, so the built-in URL sees exactly one request whichever way the
    // first download failed.
    ASSERT_TRUE(services_.Configure(kPackageUrlPath, Rule().Body(Package()).DropAfter(0)));

    const CliResult run = Run({"C:\\Program Files (x86)"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The list stops at -2 without a 3: unpacking is not begun when there is no package.
    EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, -2})) << run.output;
    EXPECT_NE(run.output.find("installation failed: the package could not be downloaded"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(EndReportIs(1, kDownloadError)) << EndReport();
    EXPECT_EQ(services_.Requests("/products/broken.zip").size(), c.firstRequests);
    EXPECT_EQ(services_.Requests(kPackageUrlPath).size(), 1u);
    EXPECT_EQ(ReadText(Product("old.dll")), "previous") << "the folder is untouched";
    // The folder check runs before the download and writes this file, so it is present although
    // nothing was installed.
    EXPECT_EQ(ReadText(Product(".lifile")), "09") << "the folder check's test file";
    // SIGTERM as the cause of death shows that the process lived until the test ended it here; the
    // setup program would have used SIGKILL.
    EXPECT_TRUE(EndedBySignal(programs.TerminateAndReap(adb), SIGTERM)) << "nothing was ended";
    // Not even the key may exist, since a failed run must not register a version.
    EXPECT_EQ(Registry(kProductKeyPath, "Version"), "<no key>");
    EXPECT_TRUE(NoPackageLeft());
  }
}

// The download succeeds in these cases and the content is at fault. The stages therefore reach 3
// before -3, and the report says "unzip err" and not the download error.
TEST_F(SetupCliTest, PackagesThatDoNotUnpack) {
  struct Case {
    const char* what;
    std::string body;
  };
  const Case cases[] = {
      {"not a ZIP", "<html><body>Service unavailable</body></html>"},
      {"no executable", test_zip::BuildZip({{"lib/core.dll", "core"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services_.ClearRequests();
    AnswerVersion("/products/p.zip", "7.3");
    ASSERT_TRUE(services_.Configure("/products/p.zip", Rule().Body(c.body)));
    const CliResult run = Run({"C:\\Program Files (x86)"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, 3, -3})) << run.output;
    EXPECT_TRUE(EndReportIs(1, "unzip err")) << EndReport();
    EXPECT_TRUE(NoPackageLeft()) << "the package file is deleted";
  }
}

// The first run meets a folder with old files and the second meets what the first installed, so
// the kept files have to survive twice.
TEST_F(SetupCliTest, PreviousInstallationKeepsFourFilesAndASecondRunGoesOver) {
  // An ofstream creates no folders, so "data" has to exist before the files below it are written.
  std::filesystem::create_directories(Product("data"));
  for (const char* name : {".license", "set.ini", "hw.db", "update.zip", "data/hw.db",
                           "data/session.tmp", "old.dll"}) {
    // Each file holds its own name, so a kept file restored under another name would be noticed.
    std::ofstream(Product(name)) << "kept? " << name;
  }
  AnswerVersion("/products/p.zip", "7.4");
  ASSERT_TRUE(services_.Configure("/products/p.zip", Rule().Body(Package("first"))));
  CliResult run = Run({"C:\\Program Files (x86)"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // "data/hw.db" shows that the name is kept at a deeper level too, not only at the top of the
  // product folder.
  for (const char* kept : {".license", "set.ini", "hw.db", "update.zip", "data/hw.db"}) {
    EXPECT_EQ(ReadText(Product(kept)), std::string("kept? ") + kept);
  }
  // Neither file has a kept name or comes with the new package, so both must disappear.
  for (const char* gone : {"data/session.tmp", "old.dll"}) {
    EXPECT_FALSE(std::filesystem::exists(Product(gone))) << gone;
  }

  // The second run proposes the folder the first one registered.
  AnswerVersion("/products/p.zip", "7.5");
  ASSERT_TRUE(services_.Configure("/products/p.zip", Rule().Body(Package("second"))));
  // Passes no argument at all, unlike the empty string in FolderCheckFailures, which counts as a
  // folder that does not exist.
  run = Run({});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Shows that the second package really replaced the first, in the folder taken from the
  // registry.
  EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")), "codec second");
  EXPECT_EQ(ReadText(Product("set.ini")), "kept? set.ini");
  EXPECT_EQ(Registry(kProductKeyPath, "Version"), "7.5");
  EXPECT_EQ(Registry(kUninstallKey, "DisplayVersion"), "7.5");
}

// Pins down how names are matched: letter case is ignored, ".exe" is optional for "adb", and the
// whole name counts. "roadblock" contains "adb" and has to survive.
TEST_F(SetupCliTest, RunningCopiesAreEndedOthersAndTheSetupProgramSurvive) {
  ChildProcesses programs(Root());
  std::map<std::string, pid_t> pids;
  int folder = 0;
  for (const char* name : {"Tessaron Pellomar Transfer.exe", "TESSARON PELLOMAR TRANSFER.EXE",
                           "adb", "adb.exe", "roadblock", "roadblock.exe"}) {
    // A folder for each program, p0 to p5, lets every copy carry exactly the name under test.
    const std::string sub = "p" + std::to_string(folder++);
    std::filesystem::create_directory(Root() + "/" + sub);
    pids[name] = programs.Start(sub + "/" + name);
    ASSERT_GT(pids[name], 0) << name;
  }
  // The setup program itself under a name the termination looks for.
  const std::string selfCopy = Root() + "/setup/adb";
  std::filesystem::create_directory(Root() + "/setup");
  // Running the program from this copy gives its own process the name "adb", so the termination
  // has to leave itself out.
  std::filesystem::copy_file(kCli, selfCopy);

  AnswerVersion("/products/p.zip", "7.6");
  ASSERT_TRUE(services_.Configure("/products/p.zip", Rule().Body(Package())));
  const CliResult run = Run({"C:\\Program Files (x86)"}, selfCopy);
  // Had the program ended itself, the exit code would be -1, since a child killed by a signal has
  // no normal exit.
  ASSERT_EQ(run.exitCode, 0) << run.output;

  for (const auto& [name, pid] : pids) {
    // With start position 0, rfind tests for a prefix: "roadblock.exe" gives 0 and should survive,
    // while "adb.exe" gives npos and should end.
    const bool shouldEnd = name.rfind("roadblock", 0) != 0;
    // SIGKILL means that the setup program got there first; a survivor is ended only by this call
    // and so does not report SIGKILL.
    EXPECT_EQ(EndedBySignal(programs.TerminateAndReap(pid), SIGKILL), shouldEnd) << name;
  }
}

// Prepares one obstacle for each step of the folder check and expects exit code 2, distinct from
// the 1 of an installation that began and failed.
TEST_F(SetupCliTest, FolderCheckFailures) {
  std::ofstream(OnDriveC("a-file.txt")) << "not a folder";
  std::filesystem::create_directories(OnDriveC("Blocked"));
  // A plain file occupies the product folder's name, so the folder cannot be created.
  std::ofstream(OnDriveC("Blocked/Tessaron Pellomar Transfer")) << "a file where the folder goes";
  // Here a folder occupies the name of the check's test file, so the product folder exists but the
  // file cannot be written.
  std::filesystem::create_directories(OnDriveC("Locked/Tessaron Pellomar Transfer/.lifile"));
  struct Case {
    const char* folder;
    const char* reason;
  };
  const Case cases[] = {
      {"C:\\Missing", "the folder does not exist"},
      {"", "the folder does not exist"},
      {"C:\\a-file.txt", "the product folder cannot be created in it"},
      {"C:\\Blocked", "the product folder cannot be created in it"},
      {"C:\\Locked", "no file can be written in the product folder"},
      {"C:\\Città\u4e2d", "the folder does not exist"},  // a character Windows-1252 lacks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // The empty entry is passed as one empty argument, not as a missing one, so no registered
    // folder is proposed in its place.
    const CliResult run = Run({c.folder});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
  }
  // Requests() without a path covers all endpoints, and nothing was cleared in the loop, so this
  // holds for all the cases together: not even a start report was sent.
  EXPECT_TRUE(services_.Requests().empty()) << "no installation was started";
}

}  // namespace

// End to end under Wine: updates over a live installation as a Windows machine has it. The
// product's own program holding its files is ended and waited for; another program holding a
// file makes the run wait for a while and then fail safely, or succeed once it lets go;
// read-only files; a set-aside copy that stays held is renamed and scheduled for deletion at the
// next start; paths past 260 characters; a Cyrillic folder under code page 1251. Each starts
// from a previous installation.
#include <iconv.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>

#include "tests/e2e/wine/wine_cli_fixture.h"
#include "tests/support/posix/lnkinfo_reader.h"

namespace {

namespace fs = std::filesystem;
using test_support::Rule;
using namespace cli_scenario;
using namespace wine_cli;

constexpr char kHeldFile[] = "Tessaron Pellomar Transfer.exe";

class WineUpdateTest : public WineSetupCliTest {
 protected:
  void SetUp() override {
    WineSetupCliTest::SetUp();
    sleeper_ = Env("TESSARON_WINE_SLEEPER");
    ASSERT_TRUE(fs::exists(sleeper_)) << "TESSARON_WINE_SLEEPER: " << sleeper_;
    PlantPrevious();
    AnswerVersion("/products/8.zip", "8.0");
    ASSERT_TRUE(services_.Configure("/products/8.zip", Rule().Body(Package("8"))));
  }
  // The Windows path of a file of the product folder.
  std::string InProduct(const std::string& relative) const {
    std::string path = ProductWindows() + "\\" + relative;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  // The installation logs in the prefix's temporary folders.
  std::set<std::string> Logs() const {
    std::set<std::string> logs;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(prefix_.OnDriveC("users"), ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      const std::string name = it->path().filename().string();
      if (name.rfind("tessaron-setup-", 0) == 0 && name.ends_with(".log")) {
        logs.insert(it->path().string());
      }
    }
    return logs;
  }
  // Waits until a log that is not among `earlier` holds `text` (two minutes at most).
  bool WaitForNewLogWith(const std::set<std::string>& earlier, const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const std::string& log : Logs()) {
        std::string content;
        if (earlier.count(log) == 0 && test_support::ReadFile(log, content) &&
            content.find(text) != std::string::npos) {
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // What the session manager will delete at the next start (reg's listing of the value), and
  // the list emptied.
  static std::string PendingDeletions(const char* what = "query") {
    std::vector<std::string> args = {"reg", what,
                                     "HKLM\\System\\CurrentControlSet\\Control\\Session Manager",
                                     "/v", "PendingFileRenameOperations"};
    if (std::string(what) == "delete") {
      args.push_back("/f");
    }
    return RunCli("/usr/bin/wine", args, 60).output;
  }

  std::string sleeper_;
};

// (a) The product's own program, started from the product folder and holding one of its files
// without delete sharing, is ended and waited for; the installation completes.
TEST_F(WineUpdateTest, TheProductHoldingItsFilesIsEndedAndTheUpdateCompletes) {
  WineChildren programs(prefix_);
  const std::string folder = prefix_.ProgramsFolder() + "/" + kProductName;
  const int product =
      programs.Start(sleeper_, folder, kProductExeName, {"hold:" + InProduct("lib/core.dll")});
  ASSERT_GT(product, 0);
  fs::remove(Product(std::string(kProductExeName) + ".running"));
  const CliResult run = Install();
  ASSERT_EQ(run.exitCode, 0) << run.output << LogOf(run);
  EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, 3, 4, 5, 10})) << run.output;
  int status = 0;
  EXPECT_FALSE(programs.StillRunning(product, 5000, status)) << "the product was ended";
  EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")), "codec 8");
  EXPECT_EQ(ReadText(Product("hw.db")), "hardware");
  EXPECT_FALSE(fs::exists(Product() + ".previous"));
}

// (b) Another program holding a product file: the run waits for it (growing pauses, about 10 s)
// and then fails with the previous installation byte for byte, naming the file; when the program
// lets go while the run waits (closed once the log shows the first retry), the update completes.
TEST_F(WineUpdateTest, AFileHeldByAnotherProgramIsWaitedForThenTheRunFailsSafely) {
  WineChildren programs(prefix_);
  const int holder = programs.Start(sleeper_, "p0", "viewer.exe", {"hold:" + InProduct(kHeldFile)});
  ASSERT_GT(holder, 0);
  const std::string before = test_tree::DigestListing(Product());
  const auto start = std::chrono::steady_clock::now();
  CliResult run = Install();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_EQ(run.Stages(), (std::vector<int>{1, 2, 3, -3})) << run.output;
  EXPECT_TRUE(EndReportIs(1, "unzip err")) << EndReport();
  EXPECT_EQ(test_tree::DigestListing(Product()), before);
  EXPECT_FALSE(fs::exists(Product() + ".previous"));
  const std::string log = LogOf(run);
  EXPECT_NE(log.find(std::string("\"") + kHeldFile + "\" is in use by another program"),
            std::string::npos)
      << log;
  EXPECT_NE(run.output.find(std::string("\"") + kHeldFile + "\" is in use by another program"),
            std::string::npos)
      << run.output;

  // Let go during the retries: the run goes on and completes.
  const std::set<std::string> earlier = Logs();
  std::thread installation([&] { run = Install(); });
  EXPECT_TRUE(WaitForNewLogWith(earlier, "trying again in"));
  programs.Stop(holder);
  installation.join();
  EXPECT_EQ(run.exitCode, 0) << run.output << LogOf(run);
  EXPECT_NE(LogOf(run).find("trying again in 100 ms"), std::string::npos) << LogOf(run);
  EXPECT_EQ(ReadText(Product("Tessaron Pellomar Transfer.exe")), "MZ product 8");
}

// (c) Read-only files and folders in the previous installation and in the package: the update
// completes and keeps the package's read-only attribute; a second update over it completes too.
TEST_F(WineUpdateTest, ReadOnlyFilesNeverStopAnUpdate) {
  for (const char* name :
       {"lib/core.dll", "data/cache/a/b/c.bin", "Tessaron Pellomar Transfer.exe"}) {
    fs::permissions(Product(name), fs::perms::owner_read | fs::perms::group_read);
  }
  fs::permissions(Product("data/cache"), fs::perms::owner_read | fs::perms::owner_exec);
  test_zip::Entry readOnly{"lib/plugins/codec.dll", "codec read-only"};
  readOnly.externalAttributes = 0x21;
  test_zip::Entry readOnlyExe{"Tessaron Pellomar Transfer.exe", "MZ product 9"};
  readOnlyExe.externalAttributes = 0x21;
  for (const char* version : {"9.0", "9.1"}) {
    SCOPED_TRACE(version);
    AnswerVersion("/products/9.zip", version);
    ASSERT_TRUE(services_.Configure(
        "/products/9.zip",
        Rule().Body(test_zip::BuildZip({readOnlyExe, readOnly, {"lib/core.dll", version}}))));
    const CliResult run = Install();
    ASSERT_EQ(run.exitCode, 0) << run.output << LogOf(run);
    EXPECT_EQ(ReadText(Product("lib/core.dll")), version);
    EXPECT_EQ(ReadText(Product("lib/plugins/codec.dll")), "codec read-only");
    EXPECT_EQ(fs::status(Product("lib/plugins/codec.dll")).permissions() & fs::perms::owner_write,
              fs::perms::none)
        << "the package's read-only attribute stays";
    EXPECT_FALSE(fs::exists(Product() + ".previous"));
  }
}

// (d) A set-aside copy that a program holds (with delete sharing, as a virus scanner does): the
// run completes, the copy is renamed beside the product folder and scheduled for deletion at the
// next start; the next run, after the program ended, removes it.
TEST_F(WineUpdateTest, AHeldSetAsideCopyIsRenamedScheduledAndRemovedLater) {
  PendingDeletions("delete");
  WineChildren programs(prefix_);
  const int scanner =
      programs.Start(sleeper_, "p0", "scanner.exe", {"share:" + InProduct("lib/core.dll")});
  ASSERT_GT(scanner, 0);
  CliResult run = Install();
  ASSERT_EQ(run.exitCode, 0) << run.output << LogOf(run);
  const std::string stale = Product() + ".previous~1";
  EXPECT_FALSE(fs::exists(Product() + ".previous"));
  EXPECT_TRUE(fs::exists(stale)) << LogOf(run);
  EXPECT_NE(LogOf(run).find("scheduled for deletion at the next start"), std::string::npos)
      << LogOf(run);
  const std::string pending = PendingDeletions();
  EXPECT_NE(pending.find(std::string(kProductName) + ".previous~1"), std::string::npos) << pending;

  programs.Stop(scanner);
  AnswerVersion("/products/8.zip", "8.1");
  run = Install();
  ASSERT_EQ(run.exitCode, 0) << run.output << LogOf(run);
  EXPECT_FALSE(fs::exists(stale)) << LogOf(run);
  EXPECT_NE(LogOf(run).find("a stale set-aside copy is removed"), std::string::npos) << LogOf(run);
  PendingDeletions("delete");
}

// (e) Entries whose full path is past 260 characters install, are set aside and come back when a
// later run fails after them.
TEST_F(WineUpdateTest, PathsPast260CharactersInstallAndRollBack) {
  // 257 characters: an entry name holds at most 259.
  const std::string deep = "deep/" + std::string(125, 'a') + "/" + std::string(122, 'b') + ".txt";
  ASSERT_GT(ProductWindows().size() + 1 + deep.size(), 300u);
  ASSERT_TRUE(services_.Configure(
      "/products/8.zip",
      Rule().Body(test_zip::BuildZip(
          {{"Tessaron Pellomar Transfer.exe", "MZ product 8"}, {deep, "deep"}}))));
  CliResult run = Install();
  ASSERT_EQ(run.exitCode, 0) << run.output << LogOf(run);
  EXPECT_EQ(ReadText(Product(deep)), "deep");

  ASSERT_TRUE(test_support::WriteFile(Product(".lifile"), "09"));  // as the folder check writes it
  const std::string before = test_tree::DigestListing(Product());
  test_zip::Entry badCrc{"zz/last.dll", "the last entry"};
  badCrc.corruptCrc = true;
  const std::string deeper = "deep/" + std::string(125, 'a') + "/" + std::string(122, 'c') + ".txt";
  ASSERT_TRUE(services_.Configure(
      "/products/8.zip",
      Rule().Body(test_zip::BuildZip(
          {{"Tessaron Pellomar Transfer.exe", "MZ product 9"}, {deeper, "deeper"}, badCrc}))));
  run = Install();
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(LogOf(run).find("rollback done"), std::string::npos) << LogOf(run);
  EXPECT_EQ(test_tree::DigestListing(Product()), before);
  EXPECT_FALSE(fs::exists(Product() + ".previous"));
}

// The environment of this process changed for the Windows programs it starts, and put back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
      ::setenv(name, value.c_str(), 1);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Text of a code page (Wine's reg writes to a pipe in the console's code page, 866 under a
// Russian locale; a program's ANSI strings are in 1251 there) as UTF-8.
std::string FromCodePage(const char* codePage, const std::string& text) {
  iconv_t convert = ::iconv_open("UTF-8", codePage);
  std::string out(text.size() * 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  ::iconv(convert, &in, &inLeft, &to, &outLeft);
  ::iconv_close(convert);
  out.resize(out.size() - outLeft);
  return out;
}

// Where the recording stand-in (tests/e2e/wine/start_recorder_main.cpp) records its starts.
constexpr char kStartRecords[] = "start-records";

// The current folders of the stand-in's recorded starts (its first line, in code page 1251), once
// there is one or 30 s have passed.
std::vector<std::string> StartedFolders(const std::string& records) {
  std::vector<std::string> folders;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (folders.empty() && std::chrono::steady_clock::now() < end) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(records, ec)) {
      if (entry.path().filename().string().rfind("run-", 0) != 0 ||
          entry.path().extension() == ".tmp") {
        continue;
      }
      std::string text;
      test_support::ReadFile(entry.path().string(), text);
      folders.push_back(FromCodePage("CP1251", text.substr(0, text.find('\n'))));
    }
    if (folders.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  return folders;
}

// (f) Under a Cyrillic system locale (ANSI code page 1251), into a folder with a Cyrillic name:
// the folder check passes (in code page 1252 the name would become "?"), the files, the registry
// values (read back by reg, which reads them with the wide calls) and the links' targets (lnkinfo
// reading the link's ANSI strings in code page 1251) are right, and the product started as
// "Inizia ora" starts it runs from its Cyrillic folder.
TEST_F(WineUpdateTest, ACyrillicFolderUnderCodePage1251) {
  const std::string locales = Env("TESSARON_WINE_LOCPATH");
  if (locales.empty()) {
    GTEST_SKIP() << "TESSARON_WINE_LOCPATH names no Russian locale (scripts/test-wine makes one)";
  }
  const std::string cyrillic =
      "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B";
  fs::create_directories(prefix_.OnDriveC(cyrillic));
  const std::string chosen = "C:\\" + cyrillic;
  const std::string folder = chosen + "\\" + kProductName;
  std::map<std::string, std::string> values;
  CliResult run;
  CliResult start;
  {
    const ScopedEnvironment russian({{"LOCPATH", locales}, {"LC_ALL", "ru_RU.UTF-8"}});
    run = Install({chosen});
    for (auto& [name, value] : prefix_.MachineKey32(kProductKey)) {
      values[name] = FromCodePage("CP866", value);
    }
    // The recording stand-in in the installed program's place, then the start.
    const std::string exe = prefix_.OnDriveC(cyrillic + "/" + kProductName + "/" + kProductExeName);
    fs::remove_all(prefix_.OnDriveC(kStartRecords));
    fs::create_directories(prefix_.OnDriveC(kStartRecords));
    std::error_code copied;
    fs::copy_file(Env("TESSARON_WINE_RECORDER"), exe, fs::copy_options::overwrite_existing, copied);
    ASSERT_FALSE(copied) << exe << ": " << copied.message();
    ASSERT_TRUE(
        test_support::WriteFile(exe + ".record", std::string("C:\\") + kStartRecords + "\r\n"));
    start = prefix_.Run(Env("TESSARON_WINE_START_PRODUCT"), {folder});
  }
  const std::string product = prefix_.OnDriveC(cyrillic + "/" + kProductName);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadText(product + "/lib/plugins/codec.dll"), "codec 8");
  EXPECT_EQ(values["InstallDir"], chosen);
  for (const char* link : {kDesktopLink, kStartMenuLink}) {
    SCOPED_TRACE(link);
    const auto fields = ReadWithLnkinfo(prefix_.OnDriveC(link), "windows-1251");
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->at("Local path"), folder + "\\" + kProductExeName);
    EXPECT_EQ(fields->at("Working directory"), folder);
  }
  EXPECT_EQ(start.exitCode, 0) << start.output;
  const std::vector<std::string> started = StartedFolders(prefix_.OnDriveC(kStartRecords));
  EXPECT_EQ(started, std::vector<std::string>{folder});
  fs::remove_all(prefix_.OnDriveC(cyrillic));
  fs::remove_all(prefix_.OnDriveC(kStartRecords));
}

}  // namespace

// Starting programs on the stand-in: paths on a drive, bare names on PATH, the Windows splitting of
// the command line, the current folder, detaching (no zombie, a session of its own) and failures.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/process_start.h"
#include "tests/support/recording_program.h"
#include "tests/support/system_root_fixture.h"

namespace {

using test_support::ProgramRun;
using test_support::RecordingProgram;

// Starts programs through StartCommandLine and StartProcess and judges them by what they record
// about themselves. SetUp installs a recording program as rec.exe in a folder with a blank in its
// name, and record_ is where its runs are collected. A started program runs on its own time, so
// tests of a successful start wait in OneRun, while tests of failures check that the record stayed
// empty.
class ProcessStartTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();
    std::filesystem::create_directories(OnDriveC("Tools dir"));
    record_ = Root() + "/record";
    ASSERT_TRUE(RecordingProgram::Install(OnDriveC("Tools dir/rec.exe"), record_));
  }
  std::vector<ProgramRun> OneRun() {
    auto runs = RecordingProgram::WaitForRuns(record_, 1);
    // This expectation does not stop the caller, so each test asserts the count again before it
    // touches runs[0].
    EXPECT_EQ(runs.size(), 1u);
    return runs;
  }
  std::string record_;
};

TEST_F(ProcessStartTest, CommandLineWithAProgramOnADrive) {
  // The outer quotes keep the blank in the program's path, \" inside a quoted argument yields a
  // plain quote, and the backslash in x\y stays because no quote follows it. That leaves three
  // arguments.
  const std::string line = R"("C:\Tools dir\rec.exe" --new "https://h/p?a=1&b=\"2\"" x\y)";
  // Results above 31 mean started; the failures in the table further down are expected as exact
  // codes.
  EXPECT_GT(platform::StartCommandLine(line, platform::kShow), 31u);
  const auto runs = OneRun();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].self, OnDriveC("Tools dir/rec.exe"));
  EXPECT_EQ(runs[0].args,
            (std::vector<std::string>{"--new", R"(https://h/p?a=1&b="2")", R"(x\y)"}));
}

TEST_F(ProcessStartTest, BareNameIsLookedUpOnPath) {
  const std::string bin = Root() + "/bin";
  std::filesystem::create_directories(bin);
  ASSERT_TRUE(RecordingProgram::Install(bin + "/fake-opener", record_));
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = getenv("PATH");
  // The search has to pass over a folder that does not exist before it reaches bin.
  setenv("PATH", ("/nonexistent:" + bin + ":" + saved).c_str(), 1);
  const auto result = platform::StartCommandLine(R"(fake-opener "https://h/a b")", platform::kShow);
  // PATH belongs to the whole process, so it is restored before any check can end the test.
  setenv("PATH", saved.c_str(), 1);
  EXPECT_GT(result, 31u);
  const auto runs = OneRun();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].self, bin + "/fake-opener");
  EXPECT_EQ(runs[0].args, (std::vector<std::string>{"https://h/a b"}));
}

TEST_F(ProcessStartTest, CommandLinesThatStartNothing) {
  // The file exists but gets no execute permission, which sets its result apart from a missing
  // file.
  std::ofstream(OnDriveC("Tools dir/plain.txt")) << "not a program";
  struct Case {
    const char* line;
    std::uint32_t result;
  };
  const Case cases[] = {
      {"", platform::kStartFileNotFound},
      {"no-such-program-anywhere https://x", platform::kStartFileNotFound},
      {R"("C:\Tools dir\missing.exe" x)", platform::kStartFileNotFound},
      {R"(C:\Tools dir\rec.exe x)", platform::kStartFileNotFound},  // unquoted: "C:\Tools"
      {R"("C:\Tools dir\plain.txt")", 5u},                          // not executable
      {R"("\\server\share\b.exe")", platform::kStartPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(platform::StartCommandLine(c.line, platform::kShow), c.result);
  }
  EXPECT_TRUE(RecordingProgram::Runs(record_).empty());
}

TEST_F(ProcessStartTest, ProgramWithCurrentFolderIsDetached) {
  std::filesystem::create_directories(OnDriveC("Work here"));
  // The program records its arguments, then its session and parent.
  const std::string script = OnDriveC("Tools dir/ids.exe");
  // The recorder must run before "set --", which replaces the script's own arguments with the
  // fields of its stat line. Field 4 is the parent and field 6 the session; splitting at blanks
  // works because the name ids.exe has none. The result is written to ids.tmp and then renamed, so
  // the waiting loop below cannot find a half-written file.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "'" << OnDriveC("Tools dir/rec.exe") << "' \"$@\"\n"
                        << "set -- $(cat /proc/$$/stat)\n"
                        << "echo \"$6 $4\" > '" << Root() << "/ids.tmp'\n"
                        << "mv '" << Root() << "/ids.tmp' '" << Root() << "/ids'\n";
  std::filesystem::permissions(script, std::filesystem::perms(0755));
  EXPECT_TRUE(platform::StartProcess(
      R"(C:\Tools dir\ids.exe)", R"("C:\Tools dir\ids.exe" "two words" last)", R"(C:\Work here)"));
  const auto runs = OneRun();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].folder, std::filesystem::canonical(OnDriveC("Work here")).string());
  EXPECT_EQ(runs[0].args, (std::vector<std::string>{"two words", "last"}));

  // The arguments are recorded before ids exists, so OneRun returning is not enough; this waits up
  // to 500 times 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(Root() + "/ids"); ++i) {
    usleep(10000);
  }
  std::ifstream ids(Root() + "/ids");
  long sid = 0;
  long ppid = 0;
  // The order follows the script's echo: session first, then parent.
  ASSERT_TRUE(ids >> sid >> ppid);
  EXPECT_NE(sid, static_cast<long>(getsid(0))) << "a session of its own";
  EXPECT_NE(ppid, static_cast<long>(getpid())) << "not our child";
  // Nothing was left for us to reap: no zombie of ours.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  // waitpid would return 0 for a child still running and its id for an ended one; ECHILD says
  // there is no child at all.
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProcessStartTest, ProgramThatCannotStart) {
  EXPECT_FALSE(platform::StartProcess(R"(C:\Tools dir\missing.exe)", "x", R"(C:\)"));
  // The program itself exists here, so the missing folder alone must prevent the start, rather
  // than the program running in some other folder.
  EXPECT_FALSE(platform::StartProcess(R"(C:\Tools dir\rec.exe)", "x", R"(C:\No such folder)"));
  EXPECT_FALSE(platform::StartProcess("", "x", ""));
  EXPECT_TRUE(RecordingProgram::Runs(record_).empty());
}

}  // namespace

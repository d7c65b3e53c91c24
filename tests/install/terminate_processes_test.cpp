// Ending running copies of the product and of the debug bridge: real processes started under the
// names that matter, and the names that must not be mistaken for them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "install/target_preparation.h"
#include "tests/install/child_processes.h"
#include "tests/support/system_root_fixture.h"

namespace {

// The calls of the installation, in its order.
const std::vector<std::string> kControllerNames = {"Tessaron Pellomar Transfer.exe", "adb.exe",
                                                   "Tessaron Pellomar Transfer", "adb"};

// Above the largest process id Linux can hand out (2^22), so no process ever has it.
constexpr platform::ProcessId kNeverAProcess = (1u << 22) + 1;

constexpr char kSelfTestName[] = "Tessaron Pellomar Transfer.exe";

class TerminateProcessesTest : public ChildProcessesFixture {
 protected:
  static void RunControllerCalls() {
    for (const auto& name : kControllerNames) {
      EXPECT_TRUE(TerminateProcessesByName(name.c_str())) << name;
    }
  }
};

TEST_F(TerminateProcessesTest, ControllerCallsEndProductAndDebugBridgeOnly) {
  struct Case {
    const char* fileName;
    bool ended;
  };
  const std::vector<Case> cases = {
      {"Tessaron Pellomar Transfer.exe", true},
      {"TESSARON PELLOMAR TRANSFER.EXE", true},
      {"adb", true},
      {"adb.exe", true},
      {"ADB.Exe", true},
      {"roadblock", false},
      {"roadblock.exe", false},
      {"adbd", false},
      {"adb.exe.old", false},
      {"Tessaron Pellomar Transfer Helper.exe", false},
  };
  std::vector<pid_t> pids;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // One folder per copy: some names differ only in letter case.
    const std::string folder = Root() + "/programs" + std::to_string(i);
    std::filesystem::create_directory(folder);
    ChildProcesses& programs = Programs();
    const pid_t pid = programs.Start("programs" + std::to_string(i) + "/" + cases[i].fileName);
    ASSERT_GT(pid, 0) << cases[i].fileName;
    pids.push_back(pid);
  }

  RunControllerCalls();

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto status = Programs().TerminateAndReap(pids[i]);
    EXPECT_EQ(EndedBySignal(status, SIGKILL), cases[i].ended) << cases[i].fileName;
    EXPECT_EQ(EndedBySignal(status, SIGTERM), !cases[i].ended) << cases[i].fileName;
  }
}

TEST_F(TerminateProcessesTest, NameAskedForCountsAfterItsLastBackslash) {
  const pid_t pid = Programs().Start("adb.exe");
  ASSERT_GT(pid, 0);
  TerminateProcessesByName("C:\\Android\\platform-tools\\ADB.EXE");
  EXPECT_TRUE(EndedBySignal(Programs().Reap(pid), SIGKILL));
}

TEST_F(TerminateProcessesTest, EmptyOrNullNameEndsNothing) {
  const pid_t pid = Programs().Start(".exe");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(TerminateProcessesByName(""));
  EXPECT_TRUE(TerminateProcessesByName(nullptr));
  EXPECT_TRUE(TerminateProcessesByName("C:\\Tools\\"));
  EXPECT_TRUE(EndedBySignal(Programs().TerminateAndReap(pid), SIGTERM));
}

// Entries that name no process any more (it ended after the snapshot) are passed over, and the
// processes after them are still ended.
TEST_F(TerminateProcessesTest, ProcessGoneSinceSnapshotIsSkipped) {
  const pid_t gone = Programs().Start("adb");
  const pid_t running = Programs().Start("adb");
  ASSERT_GT(gone, 0);
  ASSERT_GT(running, 0);
  const std::vector<platform::ProcessEntry> snapshot = platform::SnapshotProcesses();
  ::kill(gone, SIGKILL);
  ASSERT_TRUE(EndedBySignal(Programs().Reap(gone), SIGKILL));

  // Only the entries of this test's processes: the reaped id might be handed out again meanwhile.
  std::vector<platform::ProcessEntry> ours = {{kNeverAProcess, "adb"}};
  for (const auto& entry : snapshot) {
    if (entry.id == static_cast<platform::ProcessId>(running)) {
      ours.push_back(entry);
    }
  }
  ASSERT_EQ(ours.size(), 2u);
  EXPECT_TRUE(TerminateProcessesInSnapshot("adb", ours));
  EXPECT_TRUE(EndedBySignal(Programs().Reap(running), SIGKILL));
}

// A copy of this test program, named like the product, runs the installation's calls itself
// (the helper test below) and must survive them, while another copy of the product is ended.
TEST_F(TerminateProcessesTest, SetupProgramNeverEndsItself) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::filesystem::create_directory(Root() + "/setup");
  const pid_t other = Programs().Start("tessaron pellomar transfer.exe");
  const pid_t setup = Programs().Start(
      std::string("setup/") + kSelfTestName,
      {"--gtest_also_run_disabled_tests",
       "--gtest_filter=TerminateProcessesHelper.DISABLED_RunControllerCallsInThisProcess"},
      self);
  ASSERT_GT(other, 0);
  ASSERT_GT(setup, 0);
  const auto setupStatus = Programs().Reap(setup);
  ASSERT_TRUE(setupStatus);
  EXPECT_TRUE(WIFEXITED(*setupStatus) && WEXITSTATUS(*setupStatus) == 0) << *setupStatus;
  EXPECT_TRUE(EndedBySignal(Programs().Reap(other), SIGKILL));
}

// Not a test of its own: the body of the copy that SetupProgramNeverEndsItself starts.
TEST(TerminateProcessesHelper, DISABLED_RunControllerCallsInThisProcess) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  ASSERT_EQ(self, kSelfTestName);
  for (const auto& name : kControllerNames) {
    TerminateProcessesByName(name.c_str());
  }
  SUCCEED() << "still running";
}

}  // namespace

// Ending running copies of the product and of the debug bridge: real processes started under the
// names that matter, and the names that must not be mistaken for them. Every case hands the
// termination a process list of the test's own children: the whole machine's list would end a
// developer's adb server or installed product.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "install/target_preparation.h"
#include "platform/files.h"
#include "tests/support/posix/child_processes.h"
#include "tests/support/system_root_fixture.h"
#include "util/install_log.h"

namespace {

// The calls of the installation, in its order.
const std::vector<std::string> kControllerNames = {"Tessaron Pellomar Transfer.exe", "adb.exe",
                                                   "Tessaron Pellomar Transfer", "adb"};

// Above the largest process id Linux can hand out (2^22), so no process ever has it.
constexpr platform::ProcessId kNeverAProcess = (1u << 22) + 1;

constexpr char kSelfTestName[] = "Tessaron Pellomar Transfer.exe";

// Tells the copy of this program started by SetupProgramNeverEndsItself which processes besides
// itself it may end: a list of process ids separated by commas.
constexpr char kSiblingsVariable[] = "TESSARON_TEST_SIBLING_PROCESSES";

class TerminateProcessesTest : public ChildProcessesFixture {
 protected:
  // One call of the termination by name over a fresh snapshot of this test's children.
  bool Terminate(const char* name) {
    return TerminateProcessesInSnapshot(name, Programs().OwnEntries(platform::SnapshotProcesses()));
  }
  void RunControllerCalls() {
    for (const auto& name : kControllerNames) {
      EXPECT_TRUE(Terminate(name.c_str())) << name;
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
  Terminate("C:\\Android\\platform-tools\\ADB.EXE");
  EXPECT_TRUE(EndedBySignal(Programs().Reap(pid), SIGKILL));
}

TEST_F(TerminateProcessesTest, EmptyOrNullNameEndsNothing) {
  const pid_t pid = Programs().Start(".exe");
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(Terminate(""));
  EXPECT_TRUE(Terminate(nullptr));
  EXPECT_TRUE(Terminate("C:\\Tools\\"));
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

// Terminated means ended: when the termination returns, each process it ended has ended (a process
// that is only being ended still holds its files), without waiting for the time limit.
TEST_F(TerminateProcessesTest, ReturnsOnceTheTerminatedProcessesHaveEnded) {
  std::vector<pid_t> pids;
  for (const char* name : {"adb", "adb.exe", "ADB.EXE"}) {
    std::filesystem::create_directory(Root() + "/" + std::to_string(pids.size()));
    pids.push_back(Programs().Start(std::to_string(pids.size()) + "/" + name));
    ASSERT_GT(pids.back(), 0) << name;
  }
  const auto start = std::chrono::steady_clock::now();
  Terminate("adb");
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(kTerminationWaitMs));
  for (const pid_t pid : pids) {
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT), 0);
    EXPECT_EQ(info.si_pid, pid) << "still running when the termination returned";
  }
}

// A process that has not ended within the wait is logged; the wait ends as soon as it has ended.
TEST_F(TerminateProcessesTest, AProcessThatHasNotEndedIsLogged) {
  const pid_t pid = Programs().Start("stubborn.exe");
  ASSERT_GT(pid, 0);
  const std::string log = OpenInstallLog(platform::TempFolder());
  ASSERT_FALSE(log.empty());
  std::vector<TerminatedProcess> processes;
  processes.push_back(
      {{static_cast<platform::ProcessId>(pid), "stubborn.exe"},
       platform::ProcessHandle::OpenForTermination(static_cast<platform::ProcessId>(pid))});
  EXPECT_FALSE(WaitUntilEnded(processes, 0)) << "it was never ended";
  ::kill(pid, SIGKILL);
  EXPECT_TRUE(WaitUntilEnded(processes, kTerminationWaitMs));
  CloseInstallLog();
  const std::string text = platform::ReadWholeFile(log).value_or("");
  EXPECT_NE(text.find("\"stubborn.exe\" (process " + std::to_string(pid) +
                      ") was terminated but has not ended after 0 ms"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("after 5000 ms"), std::string::npos) << text;
}

// A copy of this test program, named like the product, runs the installation's calls itself
// (the helper test below) and must survive them, while another copy of the product is ended.
TEST_F(TerminateProcessesTest, SetupProgramNeverEndsItself) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::filesystem::create_directory(Root() + "/setup");
  const pid_t other = Programs().Start("tessaron pellomar transfer.exe");
  ASSERT_GT(other, 0);
  ASSERT_EQ(setenv(kSiblingsVariable, std::to_string(other).c_str(), 1), 0);
  const pid_t setup = Programs().Start(
      std::string("setup/") + kSelfTestName,
      {"--gtest_also_run_disabled_tests",
       "--gtest_filter=TerminateProcessesHelper.DISABLED_RunControllerCallsInThisProcess"},
      self);
  unsetenv(kSiblingsVariable);
  ASSERT_GT(setup, 0);
  const auto setupStatus = Programs().Reap(setup);
  ASSERT_TRUE(setupStatus);
  EXPECT_TRUE(WIFEXITED(*setupStatus) && WEXITSTATUS(*setupStatus) == 0) << *setupStatus;
  EXPECT_TRUE(EndedBySignal(Programs().Reap(other), SIGKILL));
}

// Not a test of its own: the body of the copy that SetupProgramNeverEndsItself starts. Its
// process list holds itself and the siblings its starter names, nothing else.
TEST(TerminateProcessesHelper, DISABLED_RunControllerCallsInThisProcess) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  ASSERT_EQ(self, kSelfTestName);
  const char* siblings = std::getenv(kSiblingsVariable);
  ASSERT_NE(siblings, nullptr);
  std::vector<platform::ProcessId> allowed = {platform::CurrentProcessId()};
  std::istringstream list(siblings);
  for (std::string id; std::getline(list, id, ',');) {
    allowed.push_back(static_cast<platform::ProcessId>(std::stoul(id)));
  }
  for (const auto& name : kControllerNames) {
    std::vector<platform::ProcessEntry> snapshot;
    for (const auto& entry : platform::SnapshotProcesses()) {
      if (std::find(allowed.begin(), allowed.end(), entry.id) != allowed.end()) {
        snapshot.push_back(entry);
      }
    }
    ASSERT_TRUE(std::any_of(snapshot.begin(), snapshot.end(), [&](const auto& entry) {
      return entry.id == allowed.front();
    })) << "this process is in its own list";
    TerminateProcessesInSnapshot(name.c_str(), snapshot);
  }
}

}  // namespace

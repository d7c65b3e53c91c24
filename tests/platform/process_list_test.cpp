// The process list behind the seam: executable file names as the system would give them, the
// current process, and termination through a handle that keeps naming its process.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/processes.h"
#include "tests/support/posix/child_processes.h"
#include "tests/support/system_root_fixture.h"

namespace {

std::optional<std::string> NameInSnapshot(pid_t pid) {
  for (const auto& entry : platform::SnapshotProcesses()) {
    if (entry.id == static_cast<platform::ProcessId>(pid)) {
      return entry.exeFile;
    }
  }
  return std::nullopt;
}

using ProcessListTest = ChildProcessesFixture;

TEST_F(ProcessListTest, SnapshotHoldsThisProcessUnderItsExecutableName) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  EXPECT_EQ(platform::CurrentProcessId(), static_cast<platform::ProcessId>(::getpid()));
  EXPECT_EQ(NameInSnapshot(::getpid()), self);
}

// Names longer than the kernel's 15-byte command name, with blanks and in the ANSI code page.
TEST_F(ProcessListTest, NamesAreWholeExecutableFileNames) {
  struct Case {
    const char* nativeName;
    const char* ansiName;
  };
  const Case cases[] = {
      {"Tessaron Pellomar Transfer.exe", "Tessaron Pellomar Transfer.exe"},
      {"caf\xC3\xA9.exe", "caf\xE9.exe"},
      {"\xE6\x97\xA5.exe", "?.exe"},
      {"real (deleted)", "real (deleted)"},
  };
  for (const auto& c : cases) {
    const pid_t pid = Programs().Start(c.nativeName);
    ASSERT_GT(pid, 0) << c.nativeName;
    EXPECT_EQ(NameInSnapshot(pid), c.ansiName) << c.nativeName;
  }
}

// The kernel marks an executable removed since the start; the mark is not part of its name.
TEST_F(ProcessListTest, DeletedExecutableKeepsItsName) {
  const pid_t pid = Programs().Start("adb.exe");
  ASSERT_GT(pid, 0);
  std::filesystem::remove(Programs().Folder() + "/adb.exe");
  EXPECT_EQ(NameInSnapshot(pid), "adb.exe");
}

// An ended but unreaped process has no executable path any more: its command name stands in.
TEST_F(ProcessListTest, ProcessWithoutExecutablePathIsNamedByItsCommand) {
  const pid_t pid = Programs().Start("adb");
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGKILL);
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  for (int i = 0; i < 5000 && std::filesystem::exists(exe); ++i) {
    ::usleep(1000);
  }
  ASSERT_FALSE(std::filesystem::exists(exe));
  EXPECT_EQ(NameInSnapshot(pid), "adb");
  EXPECT_TRUE(EndedBySignal(Programs().Reap(pid), SIGKILL));
}

TEST_F(ProcessListTest, TerminateEndsTheOpenedProcess) {
  const pid_t pid = Programs().Start("adb");
  ASSERT_GT(pid, 0);
  platform::ProcessHandle process = platform::ProcessHandle::OpenForTermination(pid);
  ASSERT_TRUE(process.IsOpen());
  EXPECT_TRUE(process.Terminate(static_cast<std::uint32_t>(-1)));
  EXPECT_TRUE(EndedBySignal(Programs().Reap(pid), SIGKILL));
  // Reaped: the handle's process is gone, whatever process may get its id next.
  EXPECT_FALSE(process.Terminate(static_cast<std::uint32_t>(-1)));
  EXPECT_FALSE(platform::ProcessHandle::OpenForTermination(pid).IsOpen());
}

TEST_F(ProcessListTest, ProcessesThatDoNotExistCannotBeOpened) {
  for (const platform::ProcessId id : {0u, (1u << 22) + 1, 0x80000000u, 0xFFFFFFFFu}) {
    platform::ProcessHandle process = platform::ProcessHandle::OpenForTermination(id);
    EXPECT_FALSE(process.IsOpen()) << id;
    EXPECT_FALSE(process.Terminate(0)) << id;
  }
}

TEST_F(ProcessListTest, DebugPrivilegeIsNotAvailable) {
  const platform::DebugPrivilegeScope privilege;
  EXPECT_FALSE(privilege.IsEnabled());
}

}  // namespace

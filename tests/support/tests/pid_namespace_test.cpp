// The PID namespace of the test programs that end processes by name: a process outside it is out
// of sight, and whatever the tests leave running inside ends with it.
#include "tests/support/pid_namespace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace test_support {
namespace {

// The exit code of a child that found no namespace to enter.
constexpr int kNoNamespace = 99;

// Starts a copy of sleep named `name` in `folder`; its process id, or -1.
pid_t StartSleeper(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  std::error_code error;
  std::filesystem::copy_file("/bin/sleep", path, error);
  if (error) {
    return -1;
  }
  std::string program = path;
  std::string seconds = "600";
  char* argv[] = {program.data(), seconds.data(), nullptr};
  pid_t pid = -1;
  return ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// The processes /proc shows whose executable file is named `name`.
int CountNamed(const std::string& name) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink(entry.path() / "exe", error);
    count += !error && exe.filename() == name;
  }
  return count;
}

TEST(PidNamespace, ProcessesOutsideAreOutOfSightAndThoseLeftInsideEnd) {
  TempDir dir("pid-namespace-test");
  ASSERT_TRUE(dir.Valid());
  const std::string outside = "outside-" + std::to_string(::getpid());
  const std::string inside = "inside-" + std::to_string(::getpid());
  const pid_t decoy = StartSleeper(dir.path(), outside);
  ASSERT_GT(decoy, 0);
  ASSERT_EQ(CountNamed(outside), 1);

  // In a child: this test program may run threads, and a namespace is made single-threaded.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto code = RunInOwnPidNamespace([&] {
      if (!InOwnPidNamespace() || ::getpid() != 2) {
        return 10;
      }
      if (CountNamed(outside) != 0) {
        return 11;
      }
      // Left running on purpose: the namespace ends it.
      if (StartSleeper(dir.path(), inside) <= 0 || CountNamed(inside) != 1) {
        return 12;
      }
      return 0;
    });
    if (!code) {
      std::fprintf(stderr, "%s\n", PidNamespaceProblem().c_str());
    }
    ::_exit(code ? *code : kNoNamespace);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  const bool skipped = WEXITSTATUS(status) == kNoNamespace;
  if (!skipped) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: not in the namespace, 11: the outside process is "
                                         "in sight, 12: no process started inside";
    EXPECT_EQ(CountNamed(inside), 0) << "a process left inside outlived the namespace";
  }
  EXPECT_EQ(::waitpid(decoy, &status, WNOHANG), 0) << "the outside process still runs";
  ::kill(decoy, SIGKILL);
  ::waitpid(decoy, &status, 0);
  if (skipped) {
    GTEST_SKIP() << "no PID namespace can be made here";
  }
}

}  // namespace
}  // namespace test_support

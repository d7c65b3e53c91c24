// Starting, ending and reaping the child processes of the target preparation tests.
#include "tests/support/posix/child_processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

// Runs copies of a program as child processes and tracks them by pid in children_. Start enters a
// pid as false, Reap waits for it and sets it to true, and the destructor kills and waits for
// those still false. OwnEntries uses the same flags to filter a process list.
extern char** environ;

ChildProcesses::ChildProcesses(std::string folder) : folder_(std::move(folder)) {}

ChildProcesses::~ChildProcesses() {
  for (auto& [pid, reaped] : children_) {
    if (!reaped) {
      ::kill(pid, SIGKILL);
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
}

int ChildProcesses::Start(const std::string& fileName, const std::vector<std::string>& args,
                          const std::string& program) {
  const std::string path = folder_ + "/" + fileName;
  std::error_code error;
  // A copy that exists is started again: it may be running, and then it cannot be overwritten.
  std::filesystem::copy_file(program, path, std::filesystem::copy_options::skip_existing, error);
  if (error) {
    return -1;
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, error);
  std::vector<std::string> strings = {path};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into these strings, so the vector must not change from here until the spawn.
  for (auto& s : strings) {
    argv.push_back(s.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  // glibc's posix_spawn returns only after the child has executed the program (or failed to).
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  // Assignment also resets a stale true entry when the system hands out a reaped pid again.
  children_[pid] = false;
  return pid;
}

std::optional<int> ChildProcesses::Reap(int pid) {
  const auto found = children_.find(pid);
  // A second call for the same pid stops here, since its status was already collected.
  if (found == children_.end() || found->second) {
    return std::nullopt;
  }
  int status = 0;
  pid_t result = 0;
  do {
    result = ::waitpid(pid, &status, 0);
  } while (result < 0 && errno == EINTR);
  found->second = true;
  return result == pid ? std::optional<int>(status) : std::nullopt;
}

std::optional<int> ChildProcesses::TerminateAndReap(int pid) {
  ::kill(pid, SIGTERM);
  return Reap(pid);
}

std::vector<platform::ProcessEntry> ChildProcesses::OwnEntries(
    const std::vector<platform::ProcessEntry>& snapshot) const {
  std::vector<platform::ProcessEntry> own;
  for (const platform::ProcessEntry& entry : snapshot) {
    const auto found = children_.find(static_cast<int>(entry.id));
    // Once reaped, a pid may belong to a foreign process, so it no longer counts as own.
    if (found != children_.end() && !found->second) {
      own.push_back(entry);
    }
  }
  return own;
}

bool EndedBySignal(const std::optional<int>& status, int signal) {
  // Exit code 9 does not pass for signal 9: WIFSIGNALED is false after a normal exit.
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

// A PID namespace of its own for a test program. Three processes take part: the caller stays
// where it is and waits (so a failure to make the namespace leaves it untouched and able to run
// the tests without one); a setup process unshares the namespaces; the namespace's first process
// mounts a fresh /proc, reaps orphans and runs the body in a child of its own.
#include "tests/support/pid_namespace.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace test_support {
namespace {

constexpr char kReady[] = "ready";
// The setup process's exit code when it made no namespace (the reason is in the status pipe).
constexpr int kSetupFailed = 125;

bool g_inNamespace = false;
volatile sig_atomic_t g_setupPid = 0;

std::string& Problem() {
  static std::string problem;
  return problem;
}

std::string Describe(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

// Tells the caller why no namespace was made, and ends the process.
[[noreturn]] void GiveUp(int status, const std::string& why) {
  WriteAll(status, why);
  ::_exit(kSetupFailed);
}

// Everything the pipe holds until all its writers have closed it.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Returns 0, or the errno of the failure.
int WriteProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno;
  }
  const ssize_t n = ::write(fd, text.data(), text.size());
  const int error = n == static_cast<ssize_t>(text.size()) ? 0 : (n < 0 ? errno : EIO);
  ::close(fd);
  return error;
}

// Waits for the child and turns its end into an exit code: its own, or 128 + the signal.
int ExitCodeOf(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return kSetupFailed;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Ends with the parent, so a test program killed by its runner takes the namespace with it. False
// when the parent has already gone (its end of `lifeline` is closed).
bool DieWithParent(int lifeline) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
    return false;
  }
  pollfd p{lifeline, POLLIN, 0};
  return ::poll(&p, 1, 0) == 0;
}

// New PID and mount namespaces: directly where this process may, else inside a new user
// namespace in which it keeps its user and group ids. Empty, or why it failed.
std::string UnshareNamespaces() {
  if (::unshare(CLONE_NEWPID | CLONE_NEWNS) == 0) {
    return {};
  }
  const int direct = errno;
  const std::string uid = std::to_string(::geteuid());
  const std::string gid = std::to_string(::getegid());
  if (::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0) {
    return Describe("unshare", direct) + "; " + Describe("with a user namespace", errno);
  }
  if (const int e = WriteProcFile("/proc/self/setgroups", "deny"); e != 0 && e != ENOENT) {
    return Describe("/proc/self/setgroups", e);
  }
  if (const int e = WriteProcFile("/proc/self/uid_map", uid + " " + uid + " 1\n"); e != 0) {
    return Describe("/proc/self/uid_map", e);
  }
  if (const int e = WriteProcFile("/proc/self/gid_map", gid + " " + gid + " 1\n"); e != 0) {
    return Describe("/proc/self/gid_map", e);
  }
  return {};
}

// The namespace's first process: a /proc of the namespace, then the body in a child; orphans are
// reaped until the body's process ends. Never returns.
[[noreturn]] void RunFirstProcess(const std::function<int()>& body, int status, int lifeline) {
  if (!DieWithParent(lifeline)) {
    ::_exit(kSetupFailed);
  }
  if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
    GiveUp(status, Describe("mounting /proc for the namespace", errno));
  }
  char self[16] = {};
  if (::readlink("/proc/self", self, sizeof self - 1) < 0 || std::strcmp(self, "1") != 0) {
    GiveUp(status, "the /proc mounted for the namespace does not show it");
  }
  const pid_t runner = ::fork();
  if (runner < 0) {
    GiveUp(status, Describe("fork in the namespace", errno));
  }
  if (runner == 0) {
    ::close(status);
    ::close(lifeline);
    g_inNamespace = true;
    std::exit(body());  // with the exit handlers: sanitizers check for leaks there
  }
  WriteAll(status, kReady);
  ::close(status);
  for (;;) {
    int code = 0;
    const pid_t ended = ::wait(&code);
    if (ended == runner) {
      ::_exit(WIFEXITED(code) ? WEXITSTATUS(code) : 128 + WTERMSIG(code));
    }
    if (ended < 0 && errno != EINTR) {
      ::_exit(kSetupFailed);
    }
  }
}

// The setup process: unshares, then waits for the namespace's first process. Never returns.
[[noreturn]] void RunSetupProcess(const std::function<int()>& body, int status, pid_t caller) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != caller) {
    ::_exit(kSetupFailed);
  }
  if (const std::string problem = UnshareNamespaces(); !problem.empty()) {
    GiveUp(status, problem);
  }
  // Private, so the /proc mounted in the namespace never reaches the host's mount table.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GiveUp(status, Describe("making the mounts private", errno));
  }
  // The first process's parent lies outside the namespace, where getppid() cannot name it: it
  // learns of the setup process's end from this pipe instead.
  int lifeline[2];
  if (::pipe2(lifeline, O_CLOEXEC) != 0) {
    GiveUp(status, Describe("pipe", errno));
  }
  const pid_t first = ::fork();
  if (first < 0) {
    GiveUp(status, Describe("fork into the namespace", errno));
  }
  if (first == 0) {
    ::close(lifeline[1]);
    RunFirstProcess(body, status, lifeline[0]);
  }
  ::close(status);
  ::close(lifeline[0]);
  ::_exit(ExitCodeOf(first));
}

// The caller's runner (CTest) ends a test that runs too long with a signal: the namespace goes
// with it.
void EndSetupAndRaise(int signal) {
  if (g_setupPid > 0) {
    ::kill(static_cast<pid_t>(g_setupPid), SIGKILL);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

std::optional<int> RunInOwnPidNamespace(const std::function<int()>& body) {
  Problem().clear();
  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) {
    Problem() = Describe("pipe", errno);
    return std::nullopt;
  }
  const pid_t caller = ::getpid();
  const pid_t setup = ::fork();
  if (setup < 0) {
    Problem() = Describe("fork", errno);
    return std::nullopt;
  }
  if (setup == 0) {
    ::close(status[0]);
    RunSetupProcess(body, status[1], caller);
  }
  g_setupPid = setup;
  constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  sighandler_t previous[std::size(kEndingSignals)];
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    previous[i] = ::signal(kEndingSignals[i], EndSetupAndRaise);
  }
  ::close(status[1]);
  const std::string message = ReadAll(status[0]);
  ::close(status[0]);
  const int code = ExitCodeOf(setup);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    ::signal(kEndingSignals[i], previous[i]);
  }
  g_setupPid = 0;
  if (message != kReady) {
    Problem() =
        message.empty() ? "the namespace's setup ended with code " + std::to_string(code) : message;
    return std::nullopt;
  }
  return code;
}

bool InOwnPidNamespace() {
  return g_inNamespace;
}

const std::string& PidNamespaceProblem() {
  return Problem();
}

}  // namespace test_support

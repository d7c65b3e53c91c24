// Starting programs on the stand-in machine: the Windows command line is split as the Microsoft C
// runtime splits it, a program path on a drive is mapped into the system root, a bare name is
// looked up on PATH, and the program is started detached (a session of its own, reaped by init,
// so it never becomes our zombie and outlives us).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/code_page.h"
#include "platform/posix/command_line_split.h"
#include "platform/posix/native_path.h"
#include "platform/posix/unique_fd.h"
#include "platform/process_start.h"

extern char** environ;

namespace platform {
namespace {

// A program file that exec can run.
bool IsRunnable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// A bare name's program on PATH; "" when no folder of PATH holds it.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string_view folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string_view::npos) {
      end = folders.size();
    }
    std::string candidate(end > start ? folders.substr(start, end - start) : ".");
    candidate.push_back('/');
    candidate.append(name);
    if (IsRunnable(candidate)) {
      return candidate;
    }
    start = end + 1;
  }
  return "";
}

std::string AnsiToUtf8(const std::string& ansi) {
  return WideToUtf8(AnsiToWide(ansi));
}

struct Launch {
  std::string program;                // native path given to exec
  std::vector<std::string> argv;      // UTF-8
  std::optional<std::string> folder;  // native current folder; none: keep ours
  bool nullInput = false;             // standard input from /dev/null
};

// Everything the child does is async-signal-safe: the vectors are built before fork().
[[noreturn]] void ExecChild(const Launch& launch, char* const* argv, int errorFd) {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) {
    ::sigaction(s, &dfl, nullptr);  // ignored signals would stay ignored across exec
  }
  int error = 0;
  if (launch.folder && ::chdir(launch.folder->c_str()) != 0) {
    error = errno;
  }
  if (error == 0 && launch.nullInput) {
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (in >= 0) {
      ::dup2(in, STDIN_FILENO);
    }
  }
  if (error == 0) {
    // Only the standard handles are inherited (and the error pipe, closed by exec).
    if (errorFd > 3) {
      ::syscall(SYS_close_range, 3U, static_cast<unsigned>(errorFd - 1), 0U);
    }
    ::syscall(SYS_close_range, static_cast<unsigned>(errorFd + 1), ~0U, 0U);
    ::execve(launch.program.c_str(), argv, environ);
    error = errno;
  }
  const ssize_t ignored = ::write(errorFd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// Starts the program detached. Returns 0, or the errno of what failed.
int StartDetached(const Launch& launch) {
  std::vector<char*> argv;
  for (const std::string& item : launch.argv) {
    argv.push_back(const_cast<char*>(item.c_str()));
  }
  argv.push_back(nullptr);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return errno;
  }
  posix::UniqueFd readEnd(fds[0]);
  posix::UniqueFd writeEnd(fds[1]);

  const pid_t middle = ::fork();
  if (middle < 0) {
    return errno;
  }
  if (middle == 0) {
    ::setsid();
    const pid_t child = ::fork();
    if (child == 0) {
      ExecChild(launch, argv.data(), writeEnd.Get());
    }
    if (child < 0) {
      const int error = errno;
      const ssize_t ignored = ::write(writeEnd.Get(), &error, sizeof error);
      (void)ignored;
    }
    ::_exit(0);
  }
  writeEnd.Reset();
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    got = ::read(readEnd.Get(), &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

std::vector<std::string> Utf8Items(const std::vector<std::string>& ansiItems) {
  std::vector<std::string> items;
  items.reserve(ansiItems.size());
  for (const std::string& item : ansiItems) {
    items.push_back(AnsiToUtf8(item));
  }
  return items;
}

std::uint32_t StartResult(int error) {
  switch (error) {
    case 0:
      return kStartOk;
    case ENOENT:
      return kStartFileNotFound;
    case ENOTDIR:
      return kStartPathNotFound;
    case EACCES:
    case EPERM:
      return 5;  // ERROR_ACCESS_DENIED
    default:
      return kStartBadFormat;
  }
}

}  // namespace

std::uint32_t StartCommandLine(const std::string& commandLine, int /*showCommand*/) {
  const std::vector<std::string> items = posix::SplitCommandLine(commandLine);
  if (items.empty() || items[0].empty()) {
    return kStartFileNotFound;
  }
  Launch launch;
  const std::string& name = items[0];
  if (name.find_first_of("\\/:") == std::string::npos) {
    launch.program = FindOnPath(AnsiToUtf8(name));
    if (launch.program.empty()) {
      return kStartFileNotFound;
    }
  } else {
    launch.program = posix::ToNativePath(name);
    if (launch.program.empty()) {
      return kStartPathNotFound;
    }
  }
  launch.argv = Utf8Items(items);
  launch.nullInput = true;
  return StartResult(StartDetached(launch));
}

bool StartProcess(const std::string& program, const std::string& commandLine,
                  const std::string& currentFolder) {
  Launch launch;
  launch.program = posix::ToNativePath(program);
  if (launch.program.empty()) {
    return false;
  }
  if (!currentFolder.empty()) {
    launch.folder = posix::ToNativePath(currentFolder);
    if (launch.folder->empty()) {
      return false;
    }
  }
  launch.argv = Utf8Items(posix::SplitCommandLine(commandLine));
  if (launch.argv.empty()) {
    launch.argv.push_back(AnsiToUtf8(program));
  }
  return StartDetached(launch) == 0;
}

}  // namespace platform

// The process snapshot of the stand-in machine: the real processes of this Linux system, read
// from /proc, each named by the file name of its executable.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "platform/posix/native_name.h"
#include "platform/posix/unique_fd.h"
#include "platform/processes.h"

namespace platform {
namespace {

constexpr std::string_view kDeletedSuffix = " (deleted)";

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::optional<ProcessId> ParseProcessId(const char* name) {
  ProcessId id = 0;
  if (name[0] == '\0') {
    return std::nullopt;
  }
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9' || id > (UINT32_MAX - 9) / 10) {
      return std::nullopt;
    }
    id = id * 10 + static_cast<ProcessId>(*p - '0');
  }
  return id;
}

std::string_view LastComponent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Reads a small /proc file of the process; nullopt when it cannot be read.
std::optional<std::string> ReadProcFile(int procFd, const std::string& relative) {
  posix::UniqueFd fd(::openat(procFd, relative.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsValid()) {
    return std::nullopt;
  }
  std::string content(4096, '\0');
  ssize_t n = 0;
  do {
    n = ::read(fd.Get(), content.data(), content.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    return std::nullopt;
  }
  content.resize(static_cast<std::size_t>(n));
  return content;
}

// The executable's path; the kernel marks an executable that was deleted or replaced since it
// started with " (deleted)", which is not part of its name. A file really named so keeps it:
// then the path still leads to the process's own executable.
std::optional<std::string> ExecutablePath(int procFd, const std::string& pid) {
  const std::string link = pid + "/exe";
  std::string target(4096, '\0');
  const ssize_t n = ::readlinkat(procFd, link.c_str(), target.data(), target.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
    return std::nullopt;
  }
  target.resize(static_cast<std::size_t>(n));
  if (target.size() > kDeletedSuffix.size() && target.ends_with(kDeletedSuffix)) {
    struct stat running {};
    struct stat named {};
    const bool same = ::fstatat(procFd, link.c_str(), &running, 0) == 0 &&
                      ::stat(target.c_str(), &named) == 0 && running.st_dev == named.st_dev &&
                      running.st_ino == named.st_ino;
    if (!same) {
      target.resize(target.size() - kDeletedSuffix.size());
    }
  }
  return target;
}

// Without access to the executable's path: the command's first argument names the program in
// full when it agrees with the kernel's command name, which is cut to 15 bytes. Nullopt when the
// process is gone.
std::optional<std::string> FallbackName(int procFd, const std::string& pid) {
  std::optional<std::string> read = ReadProcFile(procFd, pid + "/comm");
  if (!read) {
    return std::nullopt;
  }
  std::string comm = std::move(*read);
  if (!comm.empty() && comm.back() == '\n') {
    comm.pop_back();
  }
  const std::string cmdline = ReadProcFile(procFd, pid + "/cmdline").value_or("");
  const std::string_view argv0(cmdline.c_str());
  const std::string_view fromArgs = LastComponent(argv0);
  if (!comm.empty() && fromArgs.starts_with(comm)) {
    return std::string(fromArgs);
  }
  return comm;
}

}  // namespace

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> processes;
  posix::UniqueFd procFd(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!procFd.IsValid()) {
    return processes;
  }
  posix::UniqueFd listFd(::dup(procFd.Get()));
  std::unique_ptr<DIR, DirCloser> dir(listFd.IsValid() ? ::fdopendir(listFd.Get()) : nullptr);
  if (!dir) {
    return processes;
  }
  listFd.Release();
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::optional<ProcessId> id = ParseProcessId(entry->d_name);
    if (!id || *id == 0) {
      continue;
    }
    const std::string pid = entry->d_name;
    std::optional<std::string> name;
    if (const auto path = ExecutablePath(procFd.Get(), pid)) {
      name = std::string(LastComponent(*path));
    } else {
      name = FallbackName(procFd.Get(), pid);
    }
    if (name) {  // a process that ended while the list was read is not part of it
      processes.push_back({*id, posix::NativeNameToAnsi(*name)});
    }
  }
  return processes;
}

ProcessId CurrentProcessId() {
  return static_cast<ProcessId>(::getpid());
}

}  // namespace platform

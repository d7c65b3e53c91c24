// Terminating processes of the stand-in machine: a process file descriptor is the handle (it
// keeps naming its process after the id is reused), termination is SIGKILL.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/processes.h"

namespace platform {
namespace {

int OpenProcessFd(ProcessId id) {
  return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0U));
}

int SendSignal(ProcessId id, std::intptr_t handle, int signal) {
  if (handle >= 0) {
    return static_cast<int>(
        ::syscall(SYS_pidfd_send_signal, static_cast<int>(handle), signal, nullptr, 0U));
  }
  return ::kill(static_cast<pid_t>(id), signal);
}

}  // namespace

void ProcessHandle::Release() {
  if (handle_ >= 0) {
    ::close(static_cast<int>(handle_));
  }
  id_ = 0;
  handle_ = -1;
}

// Opening checks the right to terminate with the null signal, as the system checks the access
// right when a process is opened for termination. Ids that a pid_t cannot hold name no process.
ProcessHandle ProcessHandle::OpenForTermination(ProcessId id) {
  if (id == 0 || id > static_cast<ProcessId>(INT32_MAX)) {
    return {};
  }
  const int fd = OpenProcessFd(id);
  if (fd < 0 && errno != ENOSYS) {
    return {};
  }
  ProcessHandle handle(id, fd);
  if (SendSignal(id, handle.handle_, 0) != 0) {
    return {};
  }
  return handle;
}

// The exit code cannot be chosen on this system: a killed process ends by its signal.
bool ProcessHandle::Terminate(std::uint32_t /*exitCode*/) {
  return IsOpen() && SendSignal(id_, handle_, SIGKILL) == 0;
}

// Linux has no privilege that a process switches on for itself to reach other users' processes:
// what root may do it may always do. So there is nothing to enable, and the caller's retry that
// depends on it does not happen.
DebugPrivilegeScope::DebugPrivilegeScope() = default;

DebugPrivilegeScope::~DebugPrivilegeScope() = default;

}  // namespace platform

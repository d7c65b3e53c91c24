// Terminating processes of the stand-in machine: a process file descriptor is the handle (it
// keeps naming its process after the id is reused), termination is SIGKILL.
#include <poll.h>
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

// The process file descriptor becomes readable when the process has ended. Without one (a kernel
// before pidfd_open) the id is looked at again until it names no process.
bool ProcessHandle::WaitForEnd(int timeoutMs) const {
  if (!IsOpen()) {
    return false;
  }
  if (handle_ >= 0) {
    pollfd ended{static_cast<int>(handle_), POLLIN, 0};
    int result = 0;
    do {
      result = ::poll(&ended, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (result < 0 && errno == EINTR);
    return result > 0;
  }
  for (int waited = 0;; waited += 10) {
    if (::kill(static_cast<pid_t>(id_), 0) != 0 && errno == ESRCH) {
      return true;
    }
    if (waited >= timeoutMs) {
      return false;
    }
    ::usleep(10000);
  }
}

// Linux has no privilege that a process switches on for itself to reach other users' processes:
// what root may do it may always do. So there is nothing to enable, and the caller's retry that
// depends on it does not happen.
DebugPrivilegeScope::DebugPrivilegeScope() = default;

DebugPrivilegeScope::~DebugPrivilegeScope() = default;

}  // namespace platform

// Running processes: a snapshot of all of them, the current one, and termination by process id.
// Names are in the ANSI code page. No call throws; failures are plain results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using ProcessId = std::uint32_t;

// One process as a snapshot saw it.
struct ProcessEntry {
  ProcessId id = 0;
  // The file name of the process's executable: the last component of its path ("adb.exe"), in
  // the ANSI code page. Where the path cannot be read (another user's process, a kernel thread)
  // the best name the system gives instead; empty when it gives none.
  std::string exeFile;
};

// Every process of the system at one moment, the current one included, in the system's order.
// Empty when the system's process list cannot be read.
std::vector<ProcessEntry> SnapshotProcesses();

// The id of the calling process.
ProcessId CurrentProcessId();

// A process opened for termination and for waiting until it has ended. It keeps naming the process
// it was opened for: a process that exits after it was opened is never mistaken for a later one
// with the same id.
class ProcessHandle {
 public:
  ProcessHandle() = default;
  ProcessHandle(ProcessHandle&& other) noexcept;
  ProcessHandle& operator=(ProcessHandle&& other) noexcept;
  ProcessHandle(const ProcessHandle&) = delete;
  ProcessHandle& operator=(const ProcessHandle&) = delete;
  ~ProcessHandle();

  // Opens the process for termination and for waiting (no other right); the result is not open
  // (IsOpen() false) when the process does not exist (any more) or the caller may not terminate
  // it.
  static ProcessHandle OpenForTermination(ProcessId id);

  bool IsOpen() const { return id_ != 0; }
  // Ends the process at once with the exit code (where the system lets the caller choose it).
  // False when it cannot be ended: not open, already gone, or access denied.
  bool Terminate(std::uint32_t exitCode);
  // Waits until the process has ended (a terminated process still holds its files open until the
  // system has ended it), at most `timeoutMs` (0: only a look). True once it has ended; false when
  // it still runs after the time-out, or the handle is not open.
  bool WaitForEnd(int timeoutMs) const;

 private:
  ProcessHandle(ProcessId id, std::intptr_t handle) : id_(id), handle_(handle) {}
  void Release();
  ProcessId id_ = 0;
  std::intptr_t handle_ = -1;  // the system's handle to the process; -1 where it has none
};

// Enables the privilege to terminate other users' processes (the debug privilege) for the
// lifetime of the object and restores the previous state afterwards. IsEnabled() is false when
// the privilege could not be enabled; nothing has been changed then.
class DebugPrivilegeScope {
 public:
  DebugPrivilegeScope();
  DebugPrivilegeScope(const DebugPrivilegeScope&) = delete;
  DebugPrivilegeScope& operator=(const DebugPrivilegeScope&) = delete;
  ~DebugPrivilegeScope();

  bool IsEnabled() const { return enabled_; }

 private:
  bool enabled_ = false;
  // Where the system has access tokens: the token that was changed and the privilege's state
  // before (how many entries the system reported back, and their attributes).
  std::intptr_t token_ = 0;
  std::uint32_t previousCount_ = 0;
  std::uint32_t previousAttributes_ = 0;
};

}  // namespace platform

// Ending running copies of the product (and of the debug bridge) before their files are replaced,
// and waiting until they have ended: a terminated process holds its files until the system has
// ended it.
#include <chrono>
#include <string>

#include "install/target_preparation.h"
#include "install/target_preparation_names.h"
#include "util/install_log.h"

namespace {

// Ends the processes whose executable name matches a given name, then waits for them to go. Both
// public entry points gather terminated processes in a list through TerminateMatching and hand it
// to WaitUntilEnded, which waits on the open handle kept with each entry. A process that could not
// be terminated never enters that list, so no time is spent waiting for it.
constexpr std::uint32_t kTerminatedExitCode = static_cast<std::uint32_t>(-1);

// A process that may not be opened is tried once more with the debug privilege, which is switched
// on around that one termination only.
platform::ProcessHandle TerminateWithPrivilege(platform::ProcessId id) {
  const platform::DebugPrivilegeScope privilege;
  if (!privilege.IsEnabled()) {
    return {};
  }
  platform::ProcessHandle process = platform::ProcessHandle::OpenForTermination(id);
  // Only a successful termination hands its handle back; an empty one tells TerminateMatching to
  // leave the process off the list.
  return process.Terminate(kTerminatedExitCode) ? std::move(process) : platform::ProcessHandle();
}

void TerminateMatching(const char* name, const std::vector<platform::ProcessEntry>& snapshot,
                       std::vector<TerminatedProcess>& terminated) {
  if (name == nullptr || name[0] == '\0') {
    return;
  }
  // A full path works as a name too: "C:\Apps\Tool.exe" becomes "tool.exe", while "Tool" becomes
  // "tool" and still matches "TOOL.EXE".
  const std::u16string wanted = FoldedFileName(name);
  const platform::ProcessId self = platform::CurrentProcessId();
  for (const platform::ProcessEntry& entry : snapshot) {
    // The running process is skipped by its id, since its own executable may bear the wanted name.
    if (entry.id == self || !ExecutableNameMatches(FoldedFileName(entry.exeFile), wanted)) {
      continue;
    }
    platform::ProcessHandle process = platform::ProcessHandle::OpenForTermination(entry.id);
    if (!process.IsOpen()) {
      process = TerminateWithPrivilege(entry.id);
    } else if (!process.Terminate(kTerminatedExitCode)) {
      // The privileged attempt is for a failed open only; a process that opened but refused
      // termination is passed over.
      continue;
    }
    if (process.IsOpen()) {
      terminated.push_back({entry, std::move(process)});
    }
  }
}

}  // namespace

// All processes share one deadline: with a budget of 5000 ms, a first process that takes 3000
// leaves 2000 for the second. Past the deadline the wait is 0 ms, so the remaining handles are
// still checked and logged.
bool WaitUntilEnded(std::vector<TerminatedProcess>& processes, int budgetMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
  bool all = true;
  for (TerminatedProcess& process : processes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!process.handle.WaitForEnd(static_cast<int>(left.count() > 0 ? left.count() : 0))) {
      LogLine("\"" + process.entry.exeFile + "\" (process " + std::to_string(process.entry.id) +
              ") was terminated but has not ended after " + std::to_string(budgetMs) +
              " ms; its files may still be in use");
      all = false;
    }
  }
  return all;
}

bool TerminateProcessesInSnapshot(const char* name,
                                  const std::vector<platform::ProcessEntry>& snapshot) {
  std::vector<TerminatedProcess> terminated;
  TerminateMatching(name, snapshot, terminated);
  WaitUntilEnded(terminated, kTerminationWaitMs);
  return true;
}

bool TerminateProcessesByNames(const std::vector<std::string>& names) {
  std::vector<TerminatedProcess> terminated;
  for (const std::string& name : names) {
    if (!name.empty()) {
      TerminateMatching(name.c_str(), platform::SnapshotProcesses(), terminated);
    }
  }
  // Waiting once, after the last name, lets the processes end side by side within one budget
  // instead of one budget per name.
  WaitUntilEnded(terminated, kTerminationWaitMs);
  return true;
}

bool TerminateProcessesByName(const char* name) {
  if (name == nullptr || name[0] == '\0') {
    return true;
  }
  return TerminateProcessesByNames({name});
}

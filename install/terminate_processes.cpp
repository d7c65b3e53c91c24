// Ending running copies of the product (and of the debug bridge) before their files are replaced.
#include <string>

#include "install/target_preparation.h"
#include "install/target_preparation_names.h"

namespace {

constexpr std::uint32_t kTerminatedExitCode = static_cast<std::uint32_t>(-1);

// A process that may not be opened is tried once more with the debug privilege, which is switched
// on around that one termination only.
void TerminateWithPrivilege(platform::ProcessId id) {
  const platform::DebugPrivilegeScope privilege;
  if (!privilege.IsEnabled()) {
    return;
  }
  platform::ProcessHandle process = platform::ProcessHandle::OpenForTermination(id);
  process.Terminate(kTerminatedExitCode);
}

}  // namespace

bool TerminateProcessesInSnapshot(const char* name,
                                  const std::vector<platform::ProcessEntry>& snapshot) {
  if (name == nullptr) {
    return true;
  }
  const std::u16string wanted = FoldedFileName(name);
  const platform::ProcessId self = platform::CurrentProcessId();
  for (const platform::ProcessEntry& entry : snapshot) {
    if (entry.id == self || !ExecutableNameMatches(FoldedFileName(entry.exeFile), wanted)) {
      continue;
    }
    platform::ProcessHandle process = platform::ProcessHandle::OpenForTermination(entry.id);
    if (process.IsOpen()) {
      process.Terminate(kTerminatedExitCode);
      continue;
    }
    TerminateWithPrivilege(entry.id);
  }
  return true;
}

bool TerminateProcessesByName(const char* name) {
  if (name == nullptr || name[0] == '\0') {
    return true;
  }
  return TerminateProcessesInSnapshot(name, platform::SnapshotProcesses());
}

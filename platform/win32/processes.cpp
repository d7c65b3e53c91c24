// The process snapshot on Windows: a Toolhelp snapshot of all processes.
#include "platform/processes.h"

#include "platform/win32/windows_api.h"
// windows_api.h first: Toolhelp needs windows.h.
#include <tlhelp32.h>

namespace platform {

std::vector<ProcessEntry> SnapshotProcesses() {
  std::vector<ProcessEntry> processes;
  win32::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) {
    return processes;
  }
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    processes.push_back({entry.th32ProcessID, win32::Ansi(entry.szExeFile)});
  }
  return processes;
}

ProcessId CurrentProcessId() {
  return ::GetCurrentProcessId();
}

}  // namespace platform

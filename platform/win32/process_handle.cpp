// Terminating processes on Windows: a process handle opened for termination and waiting, and the
// debug privilege switched on in the thread's (or else the process's) access token around one
// retry.
#include <utility>

#include "platform/processes.h"
#include "platform/win32/windows_api.h"

namespace platform {

void ProcessHandle::Release() {
  if (handle_ != -1 && handle_ != 0) {
    ::CloseHandle(win32::ToHandle(handle_));
  }
  id_ = 0;
  handle_ = -1;
}

ProcessHandle ProcessHandle::OpenForTermination(ProcessId id) {
  if (id == 0) {
    return {};
  }
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (process == nullptr) {
    return {};
  }
  return ProcessHandle(id, win32::FromHandle(process));
}

bool ProcessHandle::Terminate(std::uint32_t exitCode) {
  return IsOpen() && ::TerminateProcess(win32::ToHandle(handle_), exitCode) != 0;
}

bool ProcessHandle::WaitForEnd(int timeoutMs) const {
  return IsOpen() &&
         ::WaitForSingleObject(win32::ToHandle(handle_),
                               static_cast<DWORD>(timeoutMs < 0 ? 0 : timeoutMs)) == WAIT_OBJECT_0;
}

namespace {

// The access token of the calling thread, or of the process when the thread has none of its own.
HANDLE OpenAdjustableToken() {
  HANDLE token = nullptr;
  const DWORD access = TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY;
  if (::OpenThreadToken(::GetCurrentThread(), access, FALSE, &token)) {
    return token;
  }
  if (::GetLastError() == ERROR_NO_TOKEN &&
      ::OpenProcessToken(::GetCurrentProcess(), access, &token)) {
    return token;
  }
  return nullptr;
}

}  // namespace

DebugPrivilegeScope::DebugPrivilegeScope() {
  win32::UniqueHandle token(OpenAdjustableToken());
  TOKEN_PRIVILEGES wanted{};
  if (!token.IsValid() ||
      !::LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &wanted.Privileges[0].Luid)) {
    return;
  }
  wanted.PrivilegeCount = 1;
  wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  TOKEN_PRIVILEGES previous{};
  DWORD previousSize = sizeof previous;
  if (!::AdjustTokenPrivileges(token.Get(), FALSE, &wanted, sizeof previous, &previous,
                               &previousSize) ||
      ::GetLastError() == ERROR_NOT_ALL_ASSIGNED) {
    return;
  }
  token_ = win32::FromHandle(token.Release());
  previousCount_ = previous.PrivilegeCount;
  previousAttributes_ = previous.PrivilegeCount > 0 ? previous.Privileges[0].Attributes : 0;
  enabled_ = true;
}

// The privilege goes back to its state before: an empty previous state means it was enabled
// already and nothing changed.
DebugPrivilegeScope::~DebugPrivilegeScope() {
  if (!enabled_) {
    return;
  }
  win32::UniqueHandle token(win32::ToHandle(token_));
  TOKEN_PRIVILEGES restore{};
  if (previousCount_ > 0 &&
      ::LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &restore.Privileges[0].Luid)) {
    restore.PrivilegeCount = 1;
    restore.Privileges[0].Attributes = previousAttributes_;
    ::AdjustTokenPrivileges(token.Get(), FALSE, &restore, 0, nullptr, nullptr);
  }
}

}  // namespace platform

// The Windows version for the installation log, and the system's texts of its error codes.
#include "platform/system_info.h"

#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// ntdll's RtlGetVersion tells the true version; GetVersionEx answers what the program's manifest
// admits to (Windows 8 for a program without one).
bool TrueVersion(RTL_OSVERSIONINFOW& version) {
  using GetVersion = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const auto get = ntdll == nullptr ? nullptr
                                    : reinterpret_cast<GetVersion>(reinterpret_cast<void*>(
                                          ::GetProcAddress(ntdll, "RtlGetVersion")));
  version = RTL_OSVERSIONINFOW{};
  version.dwOSVersionInfoSize = sizeof version;
  return get != nullptr && get(&version) == 0;
}

// "32-bit program on 64-bit Windows", for the registry view and the folders it implies.
const char* Width() {
  if constexpr (sizeof(void*) == 8) {
    return "64-bit program";
  }
  BOOL wow64 = FALSE;
  return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64
             ? "32-bit program on 64-bit Windows"
             : "32-bit program";
}

}  // namespace

std::string SystemDescription() {
  RTL_OSVERSIONINFOW version;
  if (!TrueVersion(version)) {
    return std::string("Windows (version unknown), ") + Width();
  }
  std::string text = "Windows " + std::to_string(version.dwMajorVersion) + "." +
                     std::to_string(version.dwMinorVersion) + " build " +
                     std::to_string(version.dwBuildNumber);
  if (version.szCSDVersion[0] != L'\0') {
    text += " " + win32::Ansi(version.szCSDVersion);
  }
  return text + ", " + Width();
}

std::string LastSystemErrorText() {
  const DWORD error = ::GetLastError();
  if (error == ERROR_SUCCESS) {
    return "";
  }
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring words = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
  if (buffer != nullptr) {
    ::LocalFree(buffer);
  }
  // The system's texts end in a full stop and a line break.
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                            words.back() == L' ' || words.back() == L'.')) {
    words.pop_back();
  }
  const std::string number = "(" + std::to_string(error) + ")";
  ::SetLastError(error);  // the look leaves the error as it was, for a second look
  return words.empty() ? "error " + number : win32::Ansi(words) + " " + number;
}

}  // namespace platform

namespace platform {

// Windows refuses to rename or delete a file that another handle holds without delete sharing
// (sharing violation), a folder with such a file below it (access denied), a file whose deletion
// is pending while it is still open (access denied), and a folder that still lists such a file
// (not empty).
bool LastErrorIsInUse() {
  switch (::GetLastError()) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_ACCESS_DENIED:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_DELETE_PENDING:
      return true;
    default:
      return false;
  }
}

}  // namespace platform

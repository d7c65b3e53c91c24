// Starting programs with the system's own launchers: WinExec for a whole command line (the way the
// default browser's command has always been started) and CreateProcessA for a program with its
// current folder.
#include <cstring>
#include <vector>

#include "platform/process_start.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// CreateProcessA's command line buffer: 1024 bytes with the terminating NUL.
constexpr std::size_t kCommandLineBuffer = 1024;

}  // namespace

std::uint32_t StartCommandLine(const std::string& commandLine, int showCommand) {
  // The system reads the line up to its first NUL; a line cut there would start something else.
  if (commandLine.empty() || commandLine.find('\0') != std::string::npos) {
    return kStartFileNotFound;
  }
  const UINT result = ::WinExec(commandLine.c_str(), static_cast<UINT>(showCommand));
  return result > 31 ? kStartOk : result;
}

bool StartProcess(const std::string& program, const std::string& commandLine,
                  const std::string& currentFolder) {
  // A line that does not fit is not cut: the cut line could name another program or argument.
  if (program.empty() || commandLine.size() >= kCommandLineBuffer ||
      commandLine.find('\0') != std::string::npos) {
    return false;
  }
  std::vector<char> line(kCommandLineBuffer, '\0');
  std::memcpy(line.data(), commandLine.data(), commandLine.size());
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  ::GetStartupInfoA(&startup);
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup,
                        &started)) {
    return false;
  }
  // Not waited for: the started program runs on its own.
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  return true;
}

}  // namespace platform

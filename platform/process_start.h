// Starting programs: a command line as the shell's old launcher takes it (WinExec), and a program
// with its command line and current folder (CreateProcess). Paths and texts are in the ANSI code
// page. The started program runs on its own: it is never waited for.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Show commands, numbered as the system numbers them.
inline constexpr int kShowNormal = 1;  // SW_SHOWNORMAL
inline constexpr int kShow = 5;        // SW_SHOW

// Results of StartCommandLine, numbered as the system numbers them: a value above 31 is success.
inline constexpr std::uint32_t kStartOk = 33;
inline constexpr std::uint32_t kStartFileNotFound = 2;  // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t kStartPathNotFound = 3;  // ERROR_PATH_NOT_FOUND
inline constexpr std::uint32_t kStartBadFormat = 11;    // ERROR_BAD_FORMAT: cannot be run

// Starts the program that the command line names (its first item) with the whole command line,
// shown as `showCommand` says. A bare program name is looked up where the system looks for
// programs. Returns kStartOk, or an error number of 31 or less when the program cannot be
// started (not found, not runnable).
std::uint32_t StartCommandLine(const std::string& commandLine, int showCommand);

// Starts `program` (a path; never looked up) with `commandLine` as its command line and
// `currentFolder` as its current folder; it inherits the caller's environment and standard
// handles and is shown normally. False when it cannot be started.
bool StartProcess(const std::string& program, const std::string& commandLine,
                  const std::string& currentFolder);

}  // namespace platform

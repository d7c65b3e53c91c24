// The system root: the one native folder that stands in for a Windows machine (drives, registry
// hives, code page), and the machine's known folders as Windows paths.
#pragma once

#include <string>

namespace platform::posix {

// Known folders of the stand-in machine, as Windows paths (the answers of the known-folder
// service). Each exists in a fresh system root.
inline constexpr char kProgramFilesX86Folder[] = "C:\\Program Files (x86)";
// Not in the skeleton: where a 32-bit Windows keeps its programs.
inline constexpr char kProgramFilesFolder[] = "C:\\Program Files";
inline constexpr char kCommonDesktopFolder[] = "C:\\Users\\Public\\Desktop";
inline constexpr char kCommonStartMenuFolder[] = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu";
inline constexpr char kCommonProgramsFolder[] =
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
// The user's temporary folder is kUsersFolder + LoginName() + kTempFolderTail (private: 0700).
inline constexpr char kUsersFolder[] = "C:\\Users\\";
inline constexpr char kTempFolderTail[] = "\\AppData\\Local\\Temp\\";

// The code page of a system root without a "codepage" file.
inline constexpr unsigned kDefaultCodePage = 1252;

// The native (UTF-8) path of the system root, without a trailing slash: $TESSARON_SYSTEM_ROOT, or
// $XDG_DATA_HOME/tessaron-setup/system (~/.local/share/... when XDG_DATA_HOME is unset). The
// first call creates the skeleton (drive C:, known folders, the three registry hives) where it is
// missing; safe against other threads and processes doing the same. When the skeleton cannot be
// created the path is still returned and the calls that use it fail on their own.
std::string SystemRoot();

// The code page that the system root names in its "codepage" file (a decimal number such as
// 936); kDefaultCodePage when the file is missing or holds no number.
unsigned SystemRootCodePage();

// The user's login name (UTF-8): the password database's name for the effective user, else
// $LOGNAME, else "user".
std::string LoginName();

// Forgets the system root that the process resolved, so the next call resolves it again from the
// environment. For tests that give each case a root of its own.
void ResetSystemRootForTesting();

}  // namespace platform::posix

// The shell's special folders: those shared by all users, where the installation puts its
// shortcuts, and the folder for 32-bit programs, where it proposes to install.
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class KnownFolder {
  kCommonDesktop,    // the desktop of all users
  kCommonStartMenu,  // the Start Menu of all users itself (its Programs folder lies inside it)
  kProgramFilesX86,  // the folder for 32-bit programs: "C:\Program Files (x86)" on 64-bit
                     // Windows, "C:\Program Files" on 32-bit Windows
};

// The folder's path as the shell gives it: a Windows path in UTF-16 of at most 259 characters,
// without a trailing backslash. nullopt when the folder cannot be resolved (it does not exist, or
// its path does not fit).
std::optional<std::u16string> KnownFolderPath(KnownFolder folder);

}  // namespace platform

// The drives of the stand-in machine as native folders, and the way back from a native folder that
// a desktop dialog picked to its Windows path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

struct DriveFolder {
  char letter;         // 'C'
  std::string native;  // "<root>/drive_c"
};

// Every drive of the system root (a "drive_x" folder, x a letter), in letter order; C: is always
// among them.
std::vector<DriveFolder> DriveFolders();

// The Windows path (UTF-16) of an existing native folder on one of the drives: "X:\" for a drive's
// own folder, "X:\a\b" below it. The folder may be named through symbolic links (as a desktop
// dialog may give it); it counts where it really lies. nullopt for a folder outside every drive
// or one that does not exist.
std::optional<std::u16string> WindowsFolderOf(const std::string& nativeFolder);

}  // namespace platform::posix

// The proposed folder: the previous installation's, else the machine's folder for 32-bit programs.
#include "install/proposed_folder.h"

#include "install/previous_install.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/known_folders.h"

std::string ProposedInstallFolder() {
  std::string folder;
  std::string version;
  if (ReadPreviousInstall(folder, version) == 0) {
    return folder;
  }
  if (platform::IsFolder(kDefaultInstallFolder)) {
    return kDefaultInstallFolder;
  }
  const std::optional<std::u16string> programs =
      platform::KnownFolderPath(platform::KnownFolder::kProgramFilesX86);
  if (programs.has_value()) {
    // A path that does not survive the trip through the ANSI code page would fail the folder
    // check; the default at least says what was meant.
    std::string ansi = platform::WideToAnsi(*programs);
    if (platform::AnsiToWide(ansi) == *programs) {
      return ansi;
    }
  }
  return kDefaultInstallFolder;
}

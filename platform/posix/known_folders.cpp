// Known folders of the stand-in machine: fixed Windows paths inside the system root; the folder for
// 32-bit programs is what drive C: holds.
#include "platform/known_folders.h"

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/posix/system_root.h"

namespace platform {

namespace {

// "C:\Program Files (x86)" makes the machine a 64-bit Windows; without it, a 32-bit Windows keeps
// its programs, 32-bit all, in "C:\Program Files".
const char* ProgramFilesX86() {
  return IsFolder(posix::kProgramFilesX86Folder) ? posix::kProgramFilesX86Folder
                                                 : posix::kProgramFilesFolder;
}

}  // namespace

std::optional<std::u16string> KnownFolderPath(KnownFolder folder) {
  const char* path = folder == KnownFolder::kCommonDesktop     ? posix::kCommonDesktopFolder
                     : folder == KnownFolder::kCommonStartMenu ? posix::kCommonStartMenuFolder
                                                               : ProgramFilesX86();
  // As the shell, which fails for a special folder that is missing unless asked to create it.
  if (!IsFolder(path)) {
    return std::nullopt;
  }
  std::u16string wide = AnsiToWide(path);
  if (wide.size() > 259) {
    return std::nullopt;
  }
  return wide;
}

}  // namespace platform

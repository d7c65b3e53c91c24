// Known folders of the stand-in machine: fixed Windows paths inside the system root.
#include "platform/known_folders.h"

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/posix/system_root.h"

namespace platform {

std::optional<std::u16string> KnownFolderPath(KnownFolder folder) {
  const char* path = folder == KnownFolder::kCommonDesktop ? posix::kCommonDesktopFolder
                                                           : posix::kCommonStartMenuFolder;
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

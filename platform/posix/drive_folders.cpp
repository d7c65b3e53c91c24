// Drives of the system root for the folder browser.
#include "platform/posix/drive_folders.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <memory>

#include "platform/code_page.h"
#include "platform/posix/system_root.h"

namespace platform::posix {
namespace {

// The path with every link and "." or ".." resolved; "" when it does not exist.
std::string RealPath(const std::string& path) {
  // realpath allocates its result with malloc when given no buffer, so free has to release it.
  std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  return real ? std::string(real.get()) : std::string();
}

bool IsFolderPath(const std::string& native) {
  // stat follows links, so a drive that is a symbolic link to a folder counts as a folder.
  struct stat info {};
  return ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<DriveFolder> DriveFolders() {
  const std::string root = SystemRoot();
  std::vector<DriveFolder> drives;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string folder = root + "/drive_" + letter;
    if (IsFolderPath(folder)) {
      drives.push_back({static_cast<char>(letter - 'a' + 'A'), folder});
    }
  }
  return drives;
}

std::optional<std::u16string> WindowsFolderOf(const std::string& nativeFolder) {
  const std::string real = RealPath(nativeFolder);
  if (real.empty() || !IsFolderPath(real)) {
    return std::nullopt;
  }
  // Drives are tried in letter order, so if two of them lead to the same folder, the first letter
  // wins.
  for (const DriveFolder& drive : DriveFolders()) {
    // The drive folder may itself be a link; both sides must be resolved before their prefixes can
    // be compared.
    const std::string driveReal = RealPath(drive.native);
    if (driveReal.empty() || real.compare(0, driveReal.size(), driveReal) != 0) {
      continue;
    }
    std::string rest = real.substr(driveReal.size());
    if (!rest.empty() && rest[0] != '/') {
      continue;  // "drive_c2" is not below "drive_c"
    }
    // With the drive at "/r/drive_c", "/r/drive_c/a/b" leaves "/a/b" and gives "C:\a\b"; the
    // drive's own folder leaves nothing and gives "C:\".
    std::string windows = std::string(1, drive.letter) + ":\\";
    if (!rest.empty()) {
      rest.erase(0, 1);
      for (char& c : rest) {
        c = c == '/' ? '\\' : c;
      }
      windows += rest;
    }
    return Utf8ToWide(windows);
  }
  return std::nullopt;
}

}  // namespace platform::posix

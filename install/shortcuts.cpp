// Shortcut files: the link path from a known folder, the link itself, and the shell's notice.
#include "install/shortcuts.h"

#include <exception>
#include <optional>
#include <string>

#include "platform/code_page.h"
#include "platform/known_folders.h"
#include "platform/shell_links.h"

namespace {

constexpr int kInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
constexpr std::size_t kMaxPath = 260;  // bytes or characters, terminator included
// "描述" (description) in code page 936, kept as these bytes whatever the system's code page.
constexpr char kLinkDescription[] = "\xC3\xE8\xCA\xF6";

void CreateShortcutIn(platform::KnownFolder folder, const char* target, const char* linkName,
                      int iconIndex) {
  if (linkName == nullptr) {
    return;
  }
  const std::optional<std::u16string> folderPath = platform::KnownFolderPath(folder);
  if (!folderPath) {
    return;
  }
  const std::string linkPath = platform::WideToAnsi(*folderPath) + "\\" + linkName + ".lnk";
  // A path cut to fit would name another file; such a link is left out.
  if (linkPath.size() < kMaxPath) {
    CreateShellLink(target, linkPath.c_str(), iconIndex);
  }
  // Told whether or not the link was written, so the shell looks at the path again.
  platform::NotifyShellChange(platform::kShellEventCreate | platform::kShellEventInterrupt,
                              platform::kShellFlagFlush, linkPath);
}

void CreateShortcutGuarded(platform::KnownFolder folder, const char* target, const char* linkName,
                           int iconIndex) {
  try {
    CreateShortcutIn(folder, target, linkName, iconIndex);
  } catch (const std::exception&) {
    // Out of memory: the shortcut is not created, which is not reported.
  }
}

}  // namespace

void CreateDesktopShortcut(const char* target, const char* linkName, int iconIndex) {
  CreateShortcutGuarded(platform::KnownFolder::kCommonDesktop, target, linkName, iconIndex);
}

void CreateStartMenuShortcut(const char* target, const char* linkName, int iconIndex) {
  CreateShortcutGuarded(platform::KnownFolder::kCommonStartMenu, target, linkName, iconIndex);
}

int CreateShellLink(const char* target, const char* linkPath, int iconIndex) {
  if (target == nullptr || linkPath == nullptr) {
    return kInvalidParameter;
  }
  try {
    platform::ShellLink link;
    link.target = target;
    link.description = kLinkDescription;
    // The working folder comes from the target as far as a path buffer holds it.
    const std::string copy = link.target.substr(0, kMaxPath - 1);
    const std::size_t lastBackslash = copy.rfind('\\');
    link.workingFolder = lastBackslash == std::string::npos ? copy : copy.substr(0, lastBackslash);
    link.iconPath = link.target;
    link.iconIndex = iconIndex;
    // The file name is handed to the shell as UTF-16 in a path buffer.
    if (platform::AnsiToWide(linkPath).size() >= kMaxPath) {
      return platform::kShellInvalidArg;
    }
    return platform::SaveShellLink(link, linkPath);
  } catch (const std::exception&) {
    return platform::kShellFail;
  }
}

// Resolving the system root once per process and creating its skeleton where it is missing.
#include "platform/posix/system_root.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/posix/durable_file.h"

namespace platform::posix {
namespace {

constexpr char kEmptyHive[] = "Windows Registry Editor Version 5.00\n\n";

// The default browser: the desktop's opener, found the way Windows programs look it up.
constexpr char kClassesRootSeed[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.html]\n"
    "@=\"htmlfile\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\htmlfile]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\htmlfile\\shell]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command]\n"
    "@=\"xdg-open \\\"%1\\\"\"\n"
    "\n";

std::mutex g_mutex;
std::string g_root;  // empty until resolved and ensured
unsigned g_codePage = kDefaultCodePage;

// The password database's entry of the effective user; getpwuid_r because callers may be on
// any thread. False when there is none.
bool UserEntry(std::string& name, std::string& home) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr) {
    return false;
  }
  name = entry.pw_name != nullptr ? entry.pw_name : "";
  home = entry.pw_dir != nullptr ? entry.pw_dir : "";
  return true;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return home;
  }
  std::string name;
  std::string home;
  if (UserEntry(name, home) && !home.empty() && home[0] == '/') {
    return home;
  }
  return "/tmp";
}

std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    return "/";
  }
  return buffer.data();
}

std::string ResolveRoot() {
  std::string root;
  if (const char* env = std::getenv("TESSARON_SYSTEM_ROOT"); env != nullptr && env[0] != '\0') {
    root = env;
    if (root[0] != '/') {
      root = CurrentFolder() + "/" + root;
    }
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    root = std::string(xdg) + "/tessaron-setup/system";
  } else {
    root = HomeFolder() + "/.local/share/tessaron-setup/system";
  }
  while (root.size() > 1 && root.back() == '/') {
    root.pop_back();
  }
  return root;
}

bool EnsureSkeleton(const std::string& root) {
  const std::string c = root + "/drive_c";
  const std::vector<std::string> folders = {
      c + "/Program Files (x86)",
      c + "/Users/Public/Desktop",
      c + "/ProgramData/Microsoft/Windows/Start Menu/Programs",
      c + "/Users/" + LoginName() + "/AppData/Local",
      root + "/registry",
  };
  bool ok = true;
  for (const auto& folder : folders) {
    ok = CreateFolders(folder, 0755) == 0 && ok;
  }
  const std::string temp = c + "/Users/" + LoginName() + "/AppData/Local/Temp";
  ok = CreateFolders(temp, 0700) == 0 && ::chmod(temp.c_str(), 0700) == 0 && ok;
  const std::string registry = root + "/registry/";
  ok = CreateFileOnce(registry + "HKEY_LOCAL_MACHINE.reg", kEmptyHive) == 0 && ok;
  ok = CreateFileOnce(registry + "HKEY_CURRENT_USER.reg", kEmptyHive) == 0 && ok;
  ok = CreateFileOnce(registry + "HKEY_CLASSES_ROOT.reg", kClassesRootSeed) == 0 && ok;
  return ok;
}

unsigned ReadCodePage(const std::string& root) {
  std::ifstream file(root + "/codepage");
  unsigned long number = 0;
  if (file >> number && number > 0 && number < 65536) {
    return static_cast<unsigned>(number);
  }
  return kDefaultCodePage;
}

// Resolves and ensures the root under g_mutex; the code page is read with it, once.
std::string EnsureRootLocked() {
  if (!g_root.empty()) {
    return g_root;
  }
  std::string root = ResolveRoot();
  g_codePage = ReadCodePage(root);
  // Cached only once complete, so a later call retries a skeleton that could not be made.
  if (EnsureSkeleton(root)) {
    g_root = root;
  }
  return root;
}

}  // namespace

std::string SystemRoot() {
  std::lock_guard lock(g_mutex);
  return EnsureRootLocked();
}

unsigned SystemRootCodePage() {
  std::lock_guard lock(g_mutex);
  EnsureRootLocked();
  return g_codePage;
}

std::string LoginName() {
  std::string name;
  std::string home;
  if (!UserEntry(name, home) || name.empty()) {
    const char* logname = std::getenv("LOGNAME");
    name = logname != nullptr ? logname : "";
  }
  // The name becomes a folder name: nothing that could leave C:\Users.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string::npos) {
    name = "user";
  }
  return name;
}

void ResetSystemRootForTesting() {
  std::lock_guard lock(g_mutex);
  g_root.clear();
}

}  // namespace platform::posix

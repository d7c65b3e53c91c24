// Files and folders of the stand-in machine: Windows paths mapped into the system root.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/code_page.h"
#include "platform/posix/durable_file.h"
#include "platform/posix/native_path.h"
#include "platform/posix/system_root.h"
#include "platform/posix/unique_fd.h"

namespace platform {

bool PathExists(const std::string& path) {
  const std::string native = posix::ToNativePath(path);
  struct stat st {};
  return !native.empty() && ::stat(native.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  const std::string native = posix::ToNativePath(path);
  struct stat st {};
  return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) {
  const std::string native = posix::ToNativePath(path);
  return !native.empty() && ::mkdir(native.c_str(), 0755) == 0;
}

bool DeleteFile(const std::string& path) {
  const std::string native = posix::ToNativePath(path);
  struct stat st {};
  if (native.empty() || ::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    return false;
  }
  return ::unlink(native.c_str()) == 0;
}

bool DeleteFolder(const std::string& path) {
  const std::string native = posix::ToNativePath(path);
  struct stat st {};
  // rmdir refuses a link to a folder by itself when the path ends in the link's name; the lstat
  // also keeps a trailing separator from leading through one.
  if (native.empty() || ::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return false;
  }
  return ::rmdir(native.c_str()) == 0;
}

bool RenameEntry(const std::string& from, const std::string& to) {
  const std::string source = posix::ToNativePath(from);
  const std::string target = posix::ToNativePath(to);
  if (source.empty() || target.empty()) {
    errno = ENOENT;
    return false;
  }
  return ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

// Made again when someone removed it, and kept private like the profile folder it lives in.
std::string TempFolder() {
  const std::string login = posix::LoginName();
  const std::string windows = std::string(posix::kUsersFolder) + login + posix::kTempFolderTail;
  const std::string native =
      posix::SystemRoot() + "/drive_c/Users/" + login + "/AppData/Local/Temp";
  if (posix::CreateFolders(native, 0700) == 0) {
    ::chmod(native.c_str(), 0700);
  }
  return WideToAnsi(Utf8ToWide(windows));
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const std::string native = posix::ToNativePath(path);
  if (native.empty()) {
    return std::nullopt;
  }
  std::string content;
  if (posix::ReadNativeFile(native, content) != 0) {
    return std::nullopt;
  }
  return content;
}

}  // namespace platform

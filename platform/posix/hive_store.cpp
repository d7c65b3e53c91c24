// Hive files: lock file + flock for writers, temp file + fsync + rename for every change.
#include "platform/posix/hive_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/durable_file.h"
#include "platform/posix/hive_format.h"
#include "platform/posix/hive_write_fault.h"
#include "platform/posix/system_root.h"
#include "platform/posix/unique_fd.h"

namespace platform::posix {
namespace {

long ErrorOf(int error) {
  return error == EACCES || error == EPERM || error == EROFS ? kRegAccessDenied : kRegIoFailed;
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Holds an exclusive flock on the hive's lock file; released when destroyed (or when the
// process dies, so a killed writer never blocks the others).
class HiveLock {
 public:
  explicit HiveLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (!fd_.IsValid()) {
      error_ = errno;
      return;
    }
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = errno;
        return;
      }
    }
  }
  int Error() const { return error_; }

 private:
  UniqueFd fd_;
  int error_ = 0;
};

HiveWriteFault& WriteFault() {
  static HiveWriteFault fault;
  return fault;
}

}  // namespace

void SetHiveWriteFaultForTesting(HiveWriteFault fault) {
  WriteFault() = std::move(fault);
}

const char* HiveRootName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kLocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::kCurrentUser:
      return "HKEY_CURRENT_USER";
    case RegistryRoot::kClassesRoot:
      return "HKEY_CLASSES_ROOT";
  }
  return "HKEY_LOCAL_MACHINE";
}

std::string HiveFilePath(RegistryRoot root) {
  return SystemRoot() + "/registry/" + HiveRootName(root) + ".reg";
}

Hive LoadHive(RegistryRoot root) {
  std::string content;
  if (ReadNativeFile(HiveFilePath(root), content) != 0) {
    return Hive();
  }
  return ParseHive(content, HiveRootName(root));
}

long ModifyHive(RegistryRoot root, const std::function<long(Hive& hive, bool& changed)>& change) {
  const std::string path = HiveFilePath(root);
  if (IsReadOnlyFile(path)) {
    return kRegAccessDenied;
  }
  const HiveLock lock(path + ".lock");
  if (lock.Error() != 0) {
    return ErrorOf(lock.Error());
  }
  std::string content;
  const int readError = ReadNativeFile(path, content);
  // Writing over a hive that could not be read would throw its keys away.
  if (readError != 0 && readError != ENOENT) {
    return ErrorOf(readError);
  }
  Hive hive = ParseHive(content, HiveRootName(root));
  bool changed = false;
  const long result = change(hive, changed);
  if (result != kRegOk || !changed) {
    return result;
  }
  // One temp name is enough: only the lock holder writes it.
  std::function<int()> halfway;
  if (WriteFault()) {
    halfway = [&hive, root] { return WriteFault()(root, hive); };
  }
  const int writeError =
      ReplaceFileDurably(path, path + ".tmp", FormatHive(hive, HiveRootName(root)), halfway);
  return writeError == 0 ? kRegOk : ErrorOf(writeError);
}

}  // namespace platform::posix

// The registry hives on disk: <root>/registry/<ROOT NAME>.reg, read as they are and changed under
// a lock with a durable replace, so concurrent writers in any process lose nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/posix/hive.h"
#include "platform/registry.h"

namespace platform::posix {

// "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER" or "HKEY_CLASSES_ROOT".
const char* HiveRootName(RegistryRoot root);

// The native path of the hive file of `root`.
std::string HiveFilePath(RegistryRoot root);

// The hive as it is on disk now; an empty hive when the file is missing or cannot be read.
Hive LoadHive(RegistryRoot root);

// Applies `change` to the current hive and writes the result durably, all under the hive's lock:
// the hive is re-read after the lock is taken, so changes of other writers are never lost.
// `change` returns a registry error code and sets `changed` when there is something to write.
// Returns change's code, kRegAccessDenied when the hive cannot be written (no permission, a
// read-only file system, or a hive file without write permission bits, the read-only attribute
// of this machine), or kRegIoFailed when it cannot be read or written for another reason.
long ModifyHive(RegistryRoot root, const std::function<long(Hive& hive, bool& changed)>& change);

}  // namespace platform::posix

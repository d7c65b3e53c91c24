// For tests only (no product code includes this): a fault hook in the writing of the registry
// hives, to make one chosen write fail as a failing disk would, or to end a writer in the middle
// of a write. Unset, it costs one test of an empty function per hive write.
#pragma once

#include <functional>

#include "platform/posix/hive.h"
#include "platform/registry.h"

namespace platform::posix {

// Called by every hive write, under the hive's lock, once half of the new hive file is in its
// temp file, with the root and the hive as the write would leave it. A non-zero errno that it
// returns fails the write (EACCES, EPERM and EROFS as kRegAccessDenied, others as kRegIoFailed)
// and the hive file keeps its content.
using HiveWriteFault = std::function<int(RegistryRoot root, const Hive& next)>;

// Sets the hook for the whole process; an empty function removes it. Set only while no other
// thread writes to the registry.
void SetHiveWriteFaultForTesting(HiveWriteFault fault);

}  // namespace platform::posix

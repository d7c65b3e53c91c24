// Making the product folder ready for a new package: running copies of the product (and of the
// Android debug bridge) are ended, and the files of the previous installation are deleted.
#pragma once

#include <vector>

#include "platform/processes.h"

// Ends every process, other than this one, whose executable file name is `name` without regard
// to letter case; a name without ".exe" also matches the same name with ".exe" ("adb" matches
// "adb" and "ADB.exe", never "adbd" or "roadblock.exe"). Only the part of `name` after its last
// backslash counts. A process that cannot be ended keeps running. Always returns true (a null or
// empty name ends nothing).
bool TerminateProcessesByName(const char* name);

// The same over a given process snapshot, in its order: for tests, which need processes that end
// between the snapshot and their termination.
bool TerminateProcessesInSnapshot(const char* name,
                                  const std::vector<platform::ProcessEntry>& snapshot);

// Deletes the files of the folder tree below `folder` (a Windows path, with or without a trailing
// backslash); folders stay. Unless `deleteAll` is set, entries named exactly ".license",
// "set.ini", "hw.db" or "update.zip" (letter case counts) stay at every depth, folders of such a
// name with all they hold. A symbolic link (junction) is deleted itself; nothing behind it is
// touched. Files that cannot be deleted stay. Always returns true; a missing, unreadable, null or
// empty folder has no effect.
bool CleanTargetFolder(const char* folder, bool deleteAll);

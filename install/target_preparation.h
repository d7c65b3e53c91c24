// Making the product folder ready for a new package: running copies of the product (and of the
// Android debug bridge) are ended, and the files of the previous installation are deleted.
#pragma once

#include <string>
#include <vector>

#include "platform/processes.h"

// How long the termination waits, in all, for the processes it terminated to end.
inline constexpr int kTerminationWaitMs = 5000;

// Ends every process, other than this one, whose executable file name is `name` without regard
// to letter case; a name without ".exe" also matches the same name with ".exe" ("adb" matches
// "adb" and "ADB.exe", never "adbd" or "roadblock.exe"). Only the part of `name` after its last
// backslash counts. Then waits until each process it terminated has ended (at most
// kTerminationWaitMs in all), so their files are free; one that has not ended is logged. A
// process that cannot be ended keeps running. Always returns true (a null or empty name ends
// nothing).
bool TerminateProcessesByName(const char* name);

// The same for several names, each over a snapshot of its own in turn, with one wait at the end
// for all that were terminated (at most kTerminationWaitMs in all). Always returns true.
bool TerminateProcessesByNames(const std::vector<std::string>& names);

// TerminateProcessesByName over a given process snapshot, in its order: for tests, which need
// processes that end between the snapshot and their termination.
bool TerminateProcessesInSnapshot(const char* name,
                                  const std::vector<platform::ProcessEntry>& snapshot);

// A process that was terminated: its snapshot entry and the handle that waits for its end.
struct TerminatedProcess {
  platform::ProcessEntry entry;
  platform::ProcessHandle handle;
};

// Waits until each process has ended, at most `budgetMs` for all together; each that has not
// ended by then is logged. True when all have ended.
bool WaitUntilEnded(std::vector<TerminatedProcess>& processes, int budgetMs);

// Deletes the files of the folder tree below `folder` (a Windows path, with or without a trailing
// backslash); folders stay. Unless `deleteAll` is set, entries named exactly ".license",
// "set.ini", "hw.db" or "update.zip" (letter case counts) stay at every depth, folders of such a
// name with all they hold. A symbolic link (junction) is deleted itself; nothing behind it is
// touched. Files that cannot be deleted stay. Always returns true; a missing, unreadable, null or
// empty folder has no effect.
bool CleanTargetFolder(const char* folder, bool deleteAll);

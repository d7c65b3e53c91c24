// Removing whole subtrees through open folder listings: what the set-aside copy of a previous
// installation and what an interrupted extraction left are removed this way, never through a
// link. Read-only attributes do not stop it; entries in use are tried again through `retry`.
#pragma once

#include <string>

#include "install/in_use_retry.h"
#include "platform/folder_listing.h"

// Removes `entry` of `folder`: a file, a link itself (never what it leads to), or a folder with
// everything below it. `where` is the folder's path for the log. False when anything of it stays.
bool RemoveEntry(const platform::FolderListing& folder, const platform::FolderEntry& entry,
                 InUseRetry& retry, const std::string& where);

// Removes everything inside `folder` (whose path for the log is `where`), which stays. False when
// anything stays.
bool EmptyFolder(platform::FolderListing& folder, InUseRetry& retry, const std::string& where);

// `name` below the folder `where` (either may be empty), for the log.
std::string PathBelow(const std::string& where, const std::string& name);

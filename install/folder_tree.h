// Removing whole subtrees through open folder listings: what the set-aside copy of a previous
// installation and what an interrupted extraction left are removed this way, never through a
// link.
#pragma once

#include "platform/folder_listing.h"

// Removes `entry` of `folder`: a file, a link itself (never what it leads to), or a folder with
// everything below it. False when anything of it stays.
bool RemoveEntry(const platform::FolderListing& folder, const platform::FolderEntry& entry);

// Removes everything inside `folder`, which stays. False when anything stays.
bool EmptyFolder(platform::FolderListing& folder);

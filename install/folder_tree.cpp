// Subtree removal: files and links by name relative to their folder, folders once empty.
#include "install/folder_tree.h"

bool RemoveEntry(const platform::FolderListing& folder, const platform::FolderEntry& entry) {
  if (entry.IsLink()) {
    return folder.DeleteLink(entry);
  }
  if (!entry.IsFolder()) {
    return folder.DeleteFile(entry);
  }
  platform::FolderListing inside = folder.OpenSubfolder(entry);
  const bool emptied = inside.IsOpen() && EmptyFolder(inside);
  inside = platform::FolderListing();  // closed before the folder goes
  return emptied && folder.DeleteFolder(entry);
}

bool EmptyFolder(platform::FolderListing& folder) {
  bool all = true;
  platform::FolderEntry entry;
  while (folder.Next(entry)) {
    if (entry.Name() == "." || entry.Name() == "..") {
      continue;
    }
    all = RemoveEntry(folder, entry) && all;
  }
  return all;
}

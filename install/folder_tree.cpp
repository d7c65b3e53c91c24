// Subtree removal: files and links by name relative to their folder, folders once empty.
#include "install/folder_tree.h"

std::string PathBelow(const std::string& where, const std::string& name) {
  return where.empty() ? name : name.empty() ? where : where + "\\" + name;
}

bool RemoveEntry(const platform::FolderListing& folder, const platform::FolderEntry& entry,
                 InUseRetry& retry, const std::string& where) {
  const std::string path = PathBelow(where, entry.Name());
  if (entry.IsLink()) {
    return retry.Run(path, [&] { return folder.DeleteLink(entry); });
  }
  if (!entry.IsFolder()) {
    return retry.Run(path, [&] { return folder.RemoveFile(entry); });
  }
  platform::FolderListing inside = folder.OpenSubfolder(entry);
  const bool emptied = inside.IsOpen() && EmptyFolder(inside, retry, path);
  inside = platform::FolderListing();  // closed before the folder goes
  // A file deleted in it may still be listed while a program holds it open: the folder is tried
  // again until that program lets go.
  return emptied && retry.Run(path, [&] { return folder.DeleteFolder(entry); });
}

bool EmptyFolder(platform::FolderListing& folder, InUseRetry& retry, const std::string& where) {
  bool all = true;
  platform::FolderEntry entry;
  while (folder.Next(entry)) {
    if (entry.Name() == "." || entry.Name() == "..") {
      continue;
    }
    all = RemoveEntry(folder, entry, retry, where) && all;
  }
  return all;
}

// Deleting the files of a previous installation, except the few that the product keeps.
#include <string>

#include "install/kept_entries.h"
#include "install/target_preparation.h"
#include "platform/folder_listing.h"

namespace {

// Subfolders are opened relative to their parent: the tree's path is resolved once, and a link
// swapped in for a folder after it was listed is never followed.
void CleanListedFolder(platform::FolderListing& folder, bool deleteAll) {
  platform::FolderEntry entry;
  while (folder.Next(entry)) {
    if (folder.HasAnyAttribute(entry, kSkippedAttributes)) {
      continue;
    }
    const std::string& name = entry.Name();
    if (name == "." || name == "..") {
      continue;
    }
    if (!deleteAll && IsKeptName(name)) {
      continue;
    }
    // A link or junction may lead anywhere, even above the product folder: it goes, its target
    // stays.
    if (entry.IsLink()) {
      folder.DeleteLink(entry);
    } else if (entry.IsFolder()) {
      platform::FolderListing subfolder = folder.OpenSubfolder(entry);
      CleanListedFolder(subfolder, deleteAll);
    } else {
      folder.DeleteFile(entry);
    }
  }
}

}  // namespace

bool CleanTargetFolder(const char* folder, bool deleteAll) {
  // An empty folder would name the root of the current drive.
  if (folder == nullptr || folder[0] == '\0') {
    return true;
  }
  std::string dir = folder;
  if (dir.back() != '\\') {
    dir += '\\';
  }
  platform::FolderListing listing = platform::FolderListing::Open(dir);
  if (listing.IsOpen()) {
    CleanListedFolder(listing, deleteAll);
  }
  return true;
}

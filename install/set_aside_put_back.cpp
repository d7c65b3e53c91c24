// Putting the set-aside copy back: first whatever is in the product folder and not in the
// journal is removed (extraction wrote it), then every set-aside entry is moved back to its
// place. Each step can be run again after a kill and finds the work where it stopped.
#include "install/folder_tree.h"
#include "install/set_aside_copy.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/system_info.h"
#include "util/install_log.h"

namespace {

using platform::FolderEntry;
using platform::FolderListing;

bool IsDotName(const FolderEntry& entry) {
  return entry.ExactName() == "." || entry.ExactName() == "..";
}

// Removes from `folder` (key `key`) what the journal does not name as staying.
bool ClearAdded(FolderListing& folder, const std::string& key, const SetAsideJournal& journal,
                std::size_t& removed) {
  bool all = true;
  FolderEntry entry;
  while (folder.Next(entry)) {
    if (IsDotName(entry)) {
      continue;
    }
    const std::string entryKey = EntryKey(key, entry.ExactName());
    if (journal.open.count(entryKey) != 0 && entry.IsFolder() && !entry.IsLink()) {
      FolderListing inside = folder.OpenSubfolder(entry);
      all = inside.IsOpen() && ClearAdded(inside, entryKey, journal, removed) && all;
    } else if (journal.stay.count(entryKey) == 0) {
      all = RemoveEntry(folder, entry) && all;
      ++removed;
    }
  }
  return all;
}

// Removes the entry of the product folder that has the name of `moved` (written there after the
// set-aside began: the folder check of a later run, say), so the set-aside entry can go back.
bool FreeName(const FolderListing& product, const FolderEntry& moved) {
  FolderListing listing = product.Reopen();
  FolderEntry entry;
  while (listing.Next(entry)) {
    if (entry.ExactName() == moved.ExactName()) {
      return RemoveEntry(listing, entry);
    }
  }
  return false;
}

// Moves every entry of the copy's folder `copy` back into `product`; the folders that stayed in
// the product folder are only mirrors in the copy, gone through. The set-aside entry is the
// previous installation's: whatever took its name in the meantime gives way.
bool MoveBack(FolderListing& copy, const FolderListing& product, const std::string& key,
              const SetAsideJournal& journal, std::size_t& returned) {
  bool all = true;
  FolderEntry entry;
  while (copy.Next(entry)) {
    if (IsDotName(entry)) {
      continue;
    }
    const std::string entryKey = EntryKey(key, entry.ExactName());
    if (journal.open.count(entryKey) != 0 && entry.IsFolder() && !entry.IsLink()) {
      FolderListing mirror = copy.OpenSubfolder(entry);
      const FolderListing place = product.MakeSubfolder(entry);
      all = mirror.IsOpen() && place.IsOpen() &&
            MoveBack(mirror, place, entryKey, journal, returned) && all;
    } else if (copy.MoveEntry(entry, product) ||
               (FreeName(product, entry) && copy.MoveEntry(entry, product))) {
      ++returned;
    } else {
      LogLine("\"" + entry.Name() + "\" cannot be moved back: " + platform::LastSystemErrorText());
      all = false;
    }
  }
  return all;
}

}  // namespace

bool SetAsideCopy::PutBack() {
  problem_.clear();
  const std::optional<SetAsideJournal> journal = ReadJournal();
  if (!journal) {
    return RemoveRecords();  // nothing was moved yet
  }
  std::size_t removed = 0;
  if (platform::PathExists(Part("moved")) && !platform::PathExists(Part("cleared"))) {
    // Extraction may have begun: what it wrote goes first, then nothing can be mistaken for it.
    FolderListing product = FolderListing::Open(product_);
    if (product.IsOpen() && !ClearAdded(product, "", *journal, removed)) {
      return Fail("what extraction wrote cannot all be removed: " +
                  platform::LastSystemErrorText());
    }
    if (!Mark("cleared")) {
      return false;
    }
  }
  std::size_t returned = 0;
  FolderListing files = FolderListing::Open(Part("files"));
  if (files.IsOpen()) {
    const FolderListing product = FolderListing::Open(product_);
    if (!product.IsOpen() || !MoveBack(files, product, "", *journal, returned)) {
      return Fail("the previous installation cannot all be moved back; the copy stays in " +
                  folder_);
    }
    files = FolderListing::Open(Part("files"));
    EmptyFolder(files);  // only the empty mirrors of folders that stayed are left
    files = FolderListing();
  }
  if (journal->madeProductFolder) {
    platform::DeleteFolder(product_);
  }
  LogLine("rollback: " + std::to_string(removed) + " entries of the new installation removed, " +
          std::to_string(returned) + " entries of the previous one put back");
  return RemoveRecords();
}

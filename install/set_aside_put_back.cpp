// Putting the set-aside copy back: first whatever is in the product folder and not in the
// journal is removed (extraction wrote it), then every set-aside entry is moved back to its
// place. Each step can be run again after a kill and finds the work where it stopped.
#include "install/folder_tree.h"
#include "install/in_use_retry.h"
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

// What a rollback goes through: the journal, the retries of entries in use, and its counts.
struct Rollback {
  const SetAsideJournal& journal;
  InUseRetry retry;
  std::size_t removed = 0;
  std::size_t returned = 0;
};

// Removes from `folder` (key `key`, path `where`) what the journal does not name as staying.
bool ClearAdded(FolderListing& folder, const std::string& key, const std::string& where,
                Rollback& rollback) {
  bool all = true;
  FolderEntry entry;
  while (folder.Next(entry)) {
    if (IsDotName(entry)) {
      continue;
    }
    const std::string entryKey = EntryKey(key, entry.ExactName());
    if (rollback.journal.open.count(entryKey) != 0 && entry.IsFolder() && !entry.IsLink()) {
      FolderListing inside = folder.OpenSubfolder(entry);
      all = inside.IsOpen() &&
            ClearAdded(inside, entryKey, PathBelow(where, entry.Name()), rollback) && all;
    } else if (rollback.journal.stay.count(entryKey) == 0) {
      all = RemoveEntry(folder, entry, rollback.retry, where) && all;
      ++rollback.removed;
    }
  }
  return all;
}

// Removes the entry of the product folder that has the name of `moved` (written there after the
// set-aside began: the folder check of a later run, say), so the set-aside entry can go back.
bool FreeName(const FolderListing& product, const FolderEntry& moved, const std::string& where,
              Rollback& rollback) {
  FolderListing listing = product.Reopen();
  FolderEntry entry;
  while (listing.Next(entry)) {
    if (entry.ExactName() == moved.ExactName()) {
      return RemoveEntry(listing, entry, rollback.retry, where);
    }
  }
  return false;
}

// Moves every entry of the copy's folder `copy` back into `product` (at `where`); the folders
// that stayed in the product folder are only mirrors in the copy, gone through. The set-aside
// entry is the previous installation's: whatever took its name in the meantime gives way.
bool MoveBack(FolderListing& copy, const FolderListing& product, const std::string& key,
              const std::string& where, Rollback& rollback) {
  bool all = true;
  FolderEntry entry;
  while (copy.Next(entry)) {
    if (IsDotName(entry)) {
      continue;
    }
    const std::string entryKey = EntryKey(key, entry.ExactName());
    const std::string path = PathBelow(where, entry.Name());
    const auto moveBack = [&] { return copy.MoveEntry(entry, product); };
    if (rollback.journal.open.count(entryKey) != 0 && entry.IsFolder() && !entry.IsLink()) {
      FolderListing mirror = copy.OpenSubfolder(entry);
      const FolderListing place = product.MakeSubfolder(entry);
      all = mirror.IsOpen() && place.IsOpen() &&
            MoveBack(mirror, place, entryKey, path, rollback) && all;
    } else if (rollback.retry.Run(path, moveBack) ||
               (FreeName(product, entry, where, rollback) && rollback.retry.Run(path, moveBack))) {
      ++rollback.returned;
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
  Rollback rollback{*journal, InUseRetry(), 0, 0};
  if (platform::PathExists(Part("moved")) && !platform::PathExists(Part("cleared"))) {
    // Extraction may have begun: what it wrote goes first, then nothing can be mistaken for it.
    FolderListing product = FolderListing::Open(product_);
    if (product.IsOpen() && !ClearAdded(product, "", "", rollback)) {
      const std::string why = platform::LastSystemErrorText();
      inUse_ = rollback.retry.InUseEntry();
      return Fail("what extraction wrote cannot all be removed: " + why);
    }
    if (!Mark("cleared")) {
      return false;
    }
  }
  FolderListing files = FolderListing::Open(Part("files"));
  if (files.IsOpen()) {
    const FolderListing product = FolderListing::Open(product_);
    if (!product.IsOpen() || !MoveBack(files, product, "", "", rollback)) {
      inUse_ = rollback.retry.InUseEntry();
      return Fail("the previous installation cannot all be moved back; the copy stays in " +
                  folder_);
    }
    files = FolderListing::Open(Part("files"));
    EmptyFolder(files, rollback.retry, Part("files"));  // only the empty mirrors are left
    files = FolderListing();
  }
  if (journal->madeProductFolder) {
    platform::DeleteFolder(product_);
  }
  LogLine("rollback: " + std::to_string(rollback.removed) +
          " entries of the new installation removed, " + std::to_string(rollback.returned) +
          " entries of the previous one put back");
  return RemoveRecords();
}

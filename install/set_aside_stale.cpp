// Set-aside copies that cannot be removed (a program still holds a file in them): renamed out of
// the way of later runs, scheduled for deletion at the next start, and removed by a later run
// once nothing holds them. They stay in the folder the user chose, beside the product folder.
#include "install/folder_tree.h"
#include "install/set_aside_copy.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/system_info.h"
#include "util/install_log.h"

namespace {

// A stale copy's name: the copy's own followed by this and a number.
constexpr char kStaleMark[] = "~";
constexpr int kMaxStaleCopies = 1000;

// Schedules every entry below `folder` (its path) for deletion at the next start, the entries of
// each folder before the folder; returns how many were scheduled.
int ScheduleBelow(platform::FolderListing& folder, const std::string& path) {
  int scheduled = 0;
  platform::FolderEntry entry;
  while (folder.Next(entry)) {
    if (entry.Name() == "." || entry.Name() == "..") {
      continue;
    }
    const std::string below = path + "\\" + entry.Name();
    if (entry.IsFolder() && !entry.IsLink()) {
      platform::FolderListing inside = folder.OpenSubfolder(entry);
      scheduled += ScheduleBelow(inside, below);
    }
    scheduled += platform::DeleteAtRestart(below) ? 1 : 0;
  }
  return scheduled;
}

int ScheduleTree(const std::string& path) {
  platform::FolderListing folder = platform::FolderListing::Open(path);
  int scheduled = ScheduleBelow(folder, path);
  folder = platform::FolderListing();
  return scheduled + (platform::DeleteAtRestart(path) ? 1 : 0);
}

}  // namespace

void SetAsideCopy::PutAsideStale() {
  std::string place = folder_;
  for (int n = 1; n <= kMaxStaleCopies; ++n) {
    const std::string stale = folder_ + kStaleMark + std::to_string(n);
    if (platform::PathExists(stale)) {
      continue;
    }
    if (platform::RenameEntry(folder_, stale)) {
      LogLine("the set-aside copy is renamed to " + stale + ", out of the way of later runs");
      place = stale;
    } else {
      LogLine("the set-aside copy cannot be renamed (" + platform::LastSystemErrorText() +
              "); it stays as " + folder_ + " until a later run can remove it");
    }
    break;
  }
  const int scheduled = ScheduleTree(place);
  LogLine(std::to_string(scheduled) + " entries of " + place +
          " are scheduled for deletion at the next start of the system");
}

void SetAsideCopy::RemoveStaleCopies() {
  const std::size_t cut = folder_.rfind('\\');
  if (cut == std::string::npos) {
    return;
  }
  const std::string chosen = folder_.substr(0, cut);
  const std::string prefix = folder_.substr(cut + 1) + kStaleMark;
  platform::FolderListing listing = platform::FolderListing::Open(chosen);
  platform::FolderEntry entry;
  while (listing.Next(entry)) {
    if (entry.Name().rfind(prefix, 0) != 0 || !entry.IsFolder() || entry.IsLink()) {
      continue;
    }
    InUseRetry once(0);  // what is still held stays for a later run, or the restart
    const std::string path = chosen + "\\" + entry.Name();
    if (RemoveEntry(listing, entry, once, chosen)) {
      LogLine("a stale set-aside copy is removed: " + path);
    } else {
      LogLine("a stale set-aside copy stays for now (" + platform::LastSystemErrorText() +
              "): " + path);
    }
  }
}

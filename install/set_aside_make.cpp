// Making the set-aside copy: the product folder's tree is planned first (what stays, what goes,
// which folders stay only because something below them stays), the plan is written as the
// journal, and then the entries that go are moved: a folder with nothing that stays goes whole,
// in one rename.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "install/folder_tree.h"
#include "install/in_use_retry.h"
#include "install/kept_entries.h"
#include "install/set_aside_copy.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/owned_file.h"
#include "platform/system_info.h"
#include "util/install_log.h"

namespace {

using platform::FolderEntry;
using platform::FolderListing;

// A folder of the product folder that stays, with the entries to move out of it.
struct PlannedFolder {
  std::shared_ptr<FolderListing> listing;
  FolderEntry self;        // its entry in its parent folder (nothing for the product folder)
  std::size_t parent = 0;  // index of the parent folder (planned before it)
  std::string path;        // its path below the product folder, for the log ("" for itself)
  std::vector<FolderEntry> moves;
};

class Planner {
 public:
  // Plans the folder `listing` with the key `key`. `package` is what the package writes below it
  // (null: nothing), `inKept` tells that the folder is a kept one (or inside one), so all it
  // holds stays. Returns true when the folder stays; false when it can go whole (nothing below
  // it stays), and then it is not in `folders`.
  bool Plan(std::shared_ptr<FolderListing> listing, const FolderEntry& self, std::size_t parent,
            const std::string& key, const PackagePaths* package, bool inKept, bool staysItself) {
    const std::size_t index = folders.size();
    folders.push_back({listing,
                       self,
                       parent,
                       index == 0 ? "" : PathBelow(folders[parent].path, self.Name()),
                       {}});
    std::vector<FolderEntry> moves;
    bool stays = staysItself;
    FolderEntry entry;
    while (listing->Next(entry)) {
      if (entry.ExactName() == "." || entry.ExactName() == "..") {
        continue;
      }
      const std::string entryKey = EntryKey(key, entry.ExactName());
      const PackagePaths* written = package != nullptr ? package->Find(entry.ExactName()) : nullptr;
      const bool kept =
          inKept || IsKeptName(entry.Name()) || listing->HasAnyAttribute(entry, kSkippedAttributes);
      if (entry.IsFolder() && !entry.IsLink()) {
        if (kept && (written == nullptr || !written->WritesBelow())) {
          journal.stay.insert(entryKey);  // kept whole: the package writes nothing into it
          stays = true;
          continue;
        }
        auto inside = std::make_shared<FolderListing>(listing->OpenSubfolder(entry));
        if (inside->IsOpen() && Plan(inside, entry, index, entryKey, written, kept, kept)) {
          journal.open.insert(entryKey);
          stays = true;
        } else if (kept) {
          journal.stay.insert(entryKey);  // a kept folder that cannot be read stays as it is
          stays = true;
        } else {
          moves.push_back(entry);
        }
        continue;
      }
      if (kept && (written == nullptr || !written->WritesFile())) {
        journal.stay.insert(entryKey);
        stays = true;
      } else {
        moves.push_back(entry);  // goes, or is kept but the package replaces it
      }
    }
    if (!stays) {
      folders.resize(index);  // goes whole; nothing below it was planned to stay
      return false;
    }
    folders[index].moves = std::move(moves);
    return true;
  }

  SetAsideJournal journal;
  std::vector<PlannedFolder> folders;
};

}  // namespace

bool SetAsideCopy::Undo(std::string problem) {
  Fail(std::move(problem));
  const std::string why = problem_;
  problem_ =
      PutBack() ? why : why + "; and the entries moved so far cannot all go back: " + problem_;
  return false;
}

bool SetAsideCopy::Make(const PackagePaths& package) {
  problem_.clear();
  inUse_.clear();
  if (platform::PathExists(folder_)) {
    return Fail("its folder exists already: " + folder_);
  }
  if (!platform::CreateFolder(folder_)) {
    return Fail("its folder cannot be made: " + platform::LastSystemErrorText());
  }
  Planner planner;
  if (!platform::IsFolder(product_)) {
    if (!platform::CreateFolder(product_)) {
      Fail("the product folder cannot be made: " + platform::LastSystemErrorText());
      RemoveRecords();
      return false;
    }
    planner.journal.madeProductFolder = true;
  }
  auto product = std::make_shared<FolderListing>(FolderListing::Open(product_));
  if (!product->IsOpen()) {
    Fail("the product folder cannot be read: " + platform::LastSystemErrorText());
    RemoveRecords();
    return false;
  }
  planner.Plan(product, FolderEntry(), 0, "", &package, false, true);

  // The journal is whole on the disk before the first entry moves.
  {
    const std::string text = EncodeJournal(planner.journal);
    platform::OwnedFile journal = platform::OwnedFile::CreateNew(Part("journal"));
    if (!journal.IsOpen() || !journal.Append(text.data(), text.size()) || !journal.Flush()) {
      Fail("its journal cannot be written: " + platform::LastSystemErrorText());
      journal.Close();
      RemoveRecords();
      return false;
    }
  }
  std::vector<FolderListing> mirrors(planner.folders.size());
  // Every listing is closed before the moves are undone: on Windows a folder held open cannot be
  // removed, and the copy's folders are removed at the end of the undo.
  const auto undo = [&](std::string problem) {
    mirrors.clear();
    planner.folders.clear();
    return Undo(std::move(problem));
  };
  if (!platform::CreateFolder(Part("files"))) {
    return undo("its folder of files cannot be made: " + platform::LastSystemErrorText());
  }
  mirrors[0] = FolderListing::Open(Part("files"));
  InUseRetry retry;
  std::size_t moved = 0;
  for (std::size_t i = 0; i < planner.folders.size(); ++i) {
    const PlannedFolder& folder = planner.folders[i];
    if (i > 0) {
      mirrors[i] = mirrors[folder.parent].MakeSubfolder(folder.self);
    }
    if (!mirrors[i].IsOpen()) {
      return undo("a folder of the copy cannot be made: " + platform::LastSystemErrorText());
    }
    for (const FolderEntry& entry : folder.moves) {
      const std::string path = PathBelow(folder.path, entry.Name());
      if (!retry.Run(path, [&] { return folder.listing->MoveEntry(entry, mirrors[i]); })) {
        const std::string why = platform::LastSystemErrorText();
        inUse_ = retry.InUseEntry();
        return undo("\"" + path + "\" cannot be moved aside" +
                    (inUse_.empty() ? "" : " (another program holds it open)") + ": " + why);
      }
      ++moved;
    }
  }
  if (!Mark("moved")) {
    return undo(problem_);
  }
  LogLine("previous installation set aside in " + folder_ + ": " + std::to_string(moved) +
          " entries moved, " + std::to_string(planner.journal.stay.size()) + " stay, " +
          std::to_string(planner.journal.open.size()) + " folders stay for what they hold");
  return true;
}

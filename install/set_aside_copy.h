// The previous installation set aside while a new one is unpacked, so that a failed installation
// never leaves the product broken. Everything that the cleanup of an update removes is moved (by
// renaming, never copied) into a folder beside the product folder, in the folder the user chose:
//
//   <product folder>.previous      (a folder)
//     journal    what stayed in the product folder; written before anything is moved
//     moved      made once everything that goes is set aside; extraction starts only after it
//     complete   made once the new installation is complete: the copy is then only removed
//     cleared    made once a rollback removed what extraction wrote: the copy then only goes back
//     files      what was moved aside, each entry at its place in the product folder's tree
//
// Kept files stay where they are, untouched, unless the package itself holds a file of the same
// name at the same place: then the old one is set aside too, so a rollback can bring it back.
//
// Entries that another program holds open are tried again for a while (InUseRetry). A copy that
// still cannot be removed is renamed out of the way of later runs ("<product folder>.previous~N",
// beside it) and scheduled for deletion at the next start; every run removes such stale copies
// where it can.
#pragma once

#include <string>

#include "install/package_paths.h"
#include "install/set_aside_journal.h"

class SetAsideCopy {
 public:
  // The copy of the product folder `productFolder` (a Windows path without a trailing
  // backslash).
  explicit SetAsideCopy(std::string productFolder);

  // The folder of the copy: the product folder's path followed by ".previous".
  const std::string& Folder() const { return folder_; }
  // Why the last operation failed, for the installation log; empty after a success.
  const std::string& Problem() const { return problem_; }
  // The entry that another program held open when the last operation failed because of it;
  // empty otherwise.
  const std::string& InUse() const { return inUse_; }

  enum class Recovery {
    kNone,     // no copy was there
    kPutBack,  // a run was killed before its installation was complete: the previous one is back
    kRemoved,  // a run was killed after its installation was complete (or before it moved
               // anything): the copy is gone
    kFailed,   // the copy could not be dealt with, or a folder of its name is not ours
  };
  // Finishes what a killed run left. A copy without the "complete" mark means the product folder
  // may hold a part of a new installation: it is rolled back. With the mark the new installation
  // is whole and the copy is only removed. Stale copies that earlier runs could not remove are
  // removed first, as far as they can be (their outcome is only logged).
  Recovery Recover();

  // Moves aside every entry of the product folder that an update's cleanup deletes (the product
  // folder is made when it is missing). False when the copy's folder exists already, cannot be
  // made, or an entry cannot be moved (held by a program, another volume): whatever was moved is
  // then back in place.
  bool Make(const PackagePaths& package);
  // Marks the new installation complete. False when the mark cannot be written.
  bool MarkComplete();
  // The rollback: removes what extraction wrote (everything but the entries that stayed) and
  // moves the set-aside entries back, then removes the copy. Also finishes a rollback that was
  // interrupted. False when something could not be removed or moved back; the copy then stays
  // for the next run.
  bool PutBack();
  // Removes the copy after a complete installation (after MarkComplete); false when parts of it
  // stay (the copy is then renamed out of the way and scheduled for deletion at the next start),
  // or when it is not marked complete (it then stays, to be put back by the next run).
  bool Remove();

 private:
  std::string Part(const char* name) const { return folder_ + "\\" + name; }
  bool Mark(const char* name);
  std::optional<SetAsideJournal> ReadJournal() const;
  bool RemoveRecords();
  bool Fail(std::string problem);
  // Puts back what a failed Make moved; returns false with `problem` kept as the reason.
  bool Undo(std::string problem);
  // Renames a copy that cannot be removed to a stale copy's name and schedules what it holds for
  // deletion at the next start.
  void PutAsideStale();
  void RemoveStaleCopies();

  std::string product_;
  std::string folder_;
  std::string problem_;
  std::string inUse_;
};

// The copy's records and its removal; making the copy and putting it back live beside this file.
#include "install/set_aside_copy.h"

#include "install/folder_tree.h"
#include "install/in_use_retry.h"
#include "platform/files.h"
#include "platform/owned_file.h"
#include "platform/system_info.h"
#include "util/install_log.h"

SetAsideCopy::SetAsideCopy(std::string productFolder)
    : product_(std::move(productFolder)), folder_(product_ + ".previous") {}

bool SetAsideCopy::Fail(std::string problem) {
  problem_ = std::move(problem);
  LogLine("set-aside copy: " + problem_);
  return false;
}

bool SetAsideCopy::Mark(const char* name) {
  platform::OwnedFile mark = platform::OwnedFile::CreateNew(Part(name));
  if (!mark.IsOpen() && !platform::PathExists(Part(name))) {
    return Fail(std::string("the mark \"") + name +
                "\" cannot be written: " + platform::LastSystemErrorText());
  }
  return !mark.IsOpen() || mark.Flush();
}

bool SetAsideCopy::MarkComplete() {
  problem_.clear();
  return Mark("complete");
}

std::optional<SetAsideJournal> SetAsideCopy::ReadJournal() const {
  const std::optional<std::string> text = platform::ReadWholeFile(Part("journal"));
  return text ? DecodeJournal(*text) : std::nullopt;
}

// The journal goes before the marks that depend on it and the folder goes last, so a run killed
// in between finds either a journal or only records that need none. "files" goes only when empty.
bool SetAsideCopy::RemoveRecords() {
  platform::DeleteFolder(Part("files"));
  for (const char* record : {"journal", "moved", "cleared", "complete"}) {
    platform::DeleteFile(Part(record));
  }
  return platform::DeleteFolder(folder_) ||
         Fail("its folder cannot be removed: " + platform::LastSystemErrorText());
}

bool SetAsideCopy::Remove() {
  problem_.clear();
  inUse_.clear();
  if (!platform::PathExists(Part("complete"))) {
    return Fail("not marked complete: it stays, to be put back by the next run");
  }
  // Without its journal the copy can only be removed, and "complete" stays until the files are
  // gone: a run killed here finishes the removal next time.
  platform::DeleteFile(Part("journal"));
  platform::DeleteFile(Part("moved"));
  platform::FolderListing files = platform::FolderListing::Open(Part("files"));
  if (files.IsOpen()) {
    InUseRetry retry;
    const bool emptied = EmptyFolder(files, retry, Part("files"));
    files = platform::FolderListing();
    if (!emptied ||
        !retry.Run(Part("files"), [&] { return platform::DeleteFolder(Part("files")); })) {
      inUse_ = retry.InUseEntry();
      Fail("parts of the previous installation cannot be removed: " +
           platform::LastSystemErrorText());
      PutAsideStale();
      return false;
    }
  }
  return RemoveRecords();
}

SetAsideCopy::Recovery SetAsideCopy::Recover() {
  problem_.clear();
  RemoveStaleCopies();
  if (!platform::IsFolder(folder_)) {
    return Recovery::kNone;
  }
  if (platform::PathExists(Part("complete"))) {
    LogLine("a run was killed after its installation was complete: removing its set-aside copy");
    return Remove() ? Recovery::kRemoved : Recovery::kFailed;
  }
  if (!ReadJournal()) {
    // Killed while writing the journal (nothing was moved yet) or while removing the records of
    // a finished copy. A folder with anything else in it was not made by this program and is
    // left alone.
    if (!RemoveRecords()) {
      Fail("a folder of its name that this program did not make is in the way: " + folder_);
      return Recovery::kFailed;
    }
    return Recovery::kRemoved;
  }
  LogLine(
      "a run was killed before its installation was complete: putting the previous "
      "installation back");
  return PutBack() ? Recovery::kPutBack : Recovery::kFailed;
}

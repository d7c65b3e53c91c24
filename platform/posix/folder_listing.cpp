// Folder listings of the stand-in machine: an open directory whose entries are reported with the
// attributes Windows would give them and are deleted or opened relative to the directory.
#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/posix/busy_entries.h"
#include "platform/posix/native_name.h"
#include "platform/posix/native_path.h"
#include "platform/posix/unique_fd.h"

namespace platform {

struct FolderListing::State {
  explicit State(DIR* opened) : dir(opened) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() { ::closedir(dir); }
  int Fd() const { return ::dirfd(dir); }
  DIR* dir;
};

namespace {

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool IsDotOrDotDot(const std::string& name) {
  return name == "." || name == "..";
}

// The bits that come with the listing. Linux has no system, temporary or encrypted attribute, and
// names starting with a dot are hidden. The entry's type comes from the listing too, except for a
// link (what it leads to decides whether it is a folder) and where the file system gives none.
std::uint32_t ListedAttributes(int dirFd, const std::string& nativeName, unsigned char type) {
  std::uint32_t attributes = 0;
  if (nativeName[0] == '.' && !IsDotOrDotDot(nativeName)) {
    attributes |= kAttributeHidden;
  }
  struct stat st {};
  if (type == DT_UNKNOWN && ::fstatat(dirFd, nativeName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
  }
  if (type == DT_DIR) {
    attributes |= kAttributeDirectory;
  } else if (type == DT_LNK) {
    attributes |= kAttributeReparsePoint;
    if (::fstatat(dirFd, nativeName.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) {
      attributes |= kAttributeDirectory;
    }
  }
  return attributes;
}

// Windows's read-only attribute never stops a rename or a deletion of a folder's entries; a folder
// without the owner's write permission (this machine's read-only folder) does here, for a user
// other than root. Such a folder gets the permission for the one call and loses it again after.
// `entryFd`, when given, is a folder being moved, which needs the permission too (its ".."
// changes).
template <typename Call>
bool EvenInReadOnlyFolders(int folderFd, int entryFd, Call call) {
  if (call()) {
    return true;
  }
  if (errno != EACCES && errno != EPERM) {
    return false;
  }
  struct stat folder {};
  struct stat entry {};
  const bool folderLocked = ::fstat(folderFd, &folder) == 0 && (folder.st_mode & S_IWUSR) == 0;
  const bool entryLocked =
      entryFd >= 0 && ::fstat(entryFd, &entry) == 0 && (entry.st_mode & S_IWUSR) == 0;
  if (!folderLocked && !entryLocked) {
    errno = EACCES;
    return false;
  }
  if (folderLocked) {
    ::fchmod(folderFd, (folder.st_mode & 07777) | S_IWUSR);
  }
  if (entryLocked) {
    ::fchmod(entryFd, (entry.st_mode & 07777) | S_IWUSR);
  }
  const bool done = call();
  const int error = errno;
  if (folderLocked) {
    ::fchmod(folderFd, folder.st_mode & 07777);
  }
  if (entryLocked) {
    ::fchmod(entryFd, entry.st_mode & 07777);
  }
  errno = error;
  return done;
}

// The entry opened as a folder (never through a link) when it is one, for its permission bits.
posix::UniqueFd OpenIfFolder(int dirFd, const std::string& name) {
  return posix::UniqueFd(
      ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

std::string EntryNameKey(std::string_view exactName) {
  return std::string(exactName);
}

void FolderListing::StateEnd::operator()(State* state) const {
  delete state;
}

FolderListing FolderListing::Open(const std::string& folder) {
  const std::string native = posix::ToNativePath(folder);
  if (native.empty()) {
    return {};
  }
  posix::UniqueFd fd(::open(native.c_str(), kOpenFlags));
  DIR* dir = fd.IsValid() ? ::fdopendir(fd.Get()) : nullptr;
  if (dir == nullptr) {
    return {};
  }
  fd.Release();
  return FolderListing(std::make_unique<State>(dir));
}

bool FolderListing::IsOpen() const {
  return state_ != nullptr;
}

FolderListing FolderListing::Reopen() const {
  if (!state_) {
    return {};
  }
  posix::UniqueFd fd(::openat(state_->Fd(), ".", kOpenFlags));
  DIR* dir = fd.IsValid() ? ::fdopendir(fd.Get()) : nullptr;
  if (dir == nullptr) {
    return {};
  }
  fd.Release();
  return FolderListing(std::make_unique<State>(dir));
}

bool FolderListing::Next(FolderEntry& entry) {
  if (!state_) {
    return false;
  }
  errno = 0;
  const dirent* found = ::readdir(state_->dir);
  if (found == nullptr) {
    return false;
  }
  entry.nativeName_ = found->d_name;
  entry.name_ = posix::NativeNameToAnsi(entry.nativeName_);
  entry.attributes_ = ListedAttributes(state_->Fd(), entry.nativeName_, found->d_type);
  return true;
}

// A link's own permissions mean nothing; an entry without the owner's write permission is
// read-only.
std::uint32_t FolderListing::Attributes(const FolderEntry& entry) const {
  std::uint32_t attributes = entry.attributes_;
  struct stat st {};
  if (state_ && !entry.IsLink() && !entry.nativeName_.empty() &&
      ::fstatat(state_->Fd(), entry.nativeName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      (st.st_mode & S_IWUSR) == 0) {
    attributes |= kAttributeReadOnly;
  }
  return attributes;
}

bool FolderListing::HasAnyAttribute(const FolderEntry& entry, std::uint32_t mask) const {
  if ((mask & kAttributeReadOnly) != 0) {
    return (Attributes(entry) & mask) != 0;
  }
  return (entry.attributes_ & mask) != 0;
}

FolderListing FolderListing::OpenSubfolder(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || IsDotOrDotDot(entry.nativeName_)) {
    return {};
  }
  posix::UniqueFd fd(::openat(state_->Fd(), entry.nativeName_.c_str(), kOpenFlags | O_NOFOLLOW));
  DIR* dir = fd.IsValid() ? ::fdopendir(fd.Get()) : nullptr;
  if (dir == nullptr) {
    return {};
  }
  fd.Release();
  return FolderListing(std::make_unique<State>(dir));
}

bool FolderListing::DeleteFile(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || entry.IsFolder()) {
    return false;
  }
  // unlinkat without AT_REMOVEDIR never removes a folder and never follows a link. A file without
  // write permission goes, by this system's rules.
  return !posix::EntryIsBusy(entry.nativeName_) &&
         ::unlinkat(state_->Fd(), entry.nativeName_.c_str(), 0) == 0;
}

bool FolderListing::RemoveFile(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || entry.IsFolder() ||
      posix::EntryIsBusy(entry.nativeName_)) {
    return false;
  }
  return EvenInReadOnlyFolders(state_->Fd(), -1, [&] {
    return ::unlinkat(state_->Fd(), entry.nativeName_.c_str(), 0) == 0;
  });
}

bool FolderListing::DeleteLink(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty()) {
    return false;
  }
  struct stat st {};
  if (::fstatat(state_->Fd(), entry.nativeName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISLNK(st.st_mode) || posix::EntryIsBusy(entry.nativeName_)) {
    return false;
  }
  return EvenInReadOnlyFolders(state_->Fd(), -1, [&] {
    return ::unlinkat(state_->Fd(), entry.nativeName_.c_str(), 0) == 0;
  });
}

bool FolderListing::DeleteFolder(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || IsDotOrDotDot(entry.nativeName_)) {
    return false;
  }
  if (posix::EntryIsBusy(entry.nativeName_)) {
    return false;
  }
  // AT_REMOVEDIR refuses a link (ENOTDIR) and a folder that still holds entries.
  return EvenInReadOnlyFolders(state_->Fd(), -1, [&] {
    return ::unlinkat(state_->Fd(), entry.nativeName_.c_str(), AT_REMOVEDIR) == 0;
  });
}

bool FolderListing::MoveEntry(const FolderEntry& entry, const FolderListing& destination) const {
  if (!state_ || !destination.state_ || entry.nativeName_.empty() ||
      IsDotOrDotDot(entry.nativeName_)) {
    return false;
  }
  const char* name = entry.nativeName_.c_str();
  if (posix::EntryIsBusy(entry.nativeName_)) {
    return false;
  }
  const posix::UniqueFd folder = OpenIfFolder(state_->Fd(), entry.nativeName_);
  return EvenInReadOnlyFolders(state_->Fd(), folder.Get(), [&] {
    if (::renameat2(state_->Fd(), name, destination.state_->Fd(), name, RENAME_NOREPLACE) == 0) {
      return true;
    }
    if (errno != EINVAL) {
      return false;
    }
    // A file system without RENAME_NOREPLACE: look first (renameat would replace a file).
    struct stat st {};
    if (::fstatat(destination.state_->Fd(), name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      errno = EEXIST;
      return false;
    }
    return ::renameat(state_->Fd(), name, destination.state_->Fd(), name) == 0;
  });
}

FolderListing FolderListing::MakeSubfolder(const FolderEntry& like) const {
  if (!state_ || like.nativeName_.empty() || IsDotOrDotDot(like.nativeName_)) {
    return {};
  }
  if (::mkdirat(state_->Fd(), like.nativeName_.c_str(), 0777) != 0 && errno != EEXIST) {
    return {};
  }
  return OpenSubfolder(like);
}

}  // namespace platform

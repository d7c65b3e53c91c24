// Folder listings of the stand-in machine: an open directory whose entries are reported with the
// attributes Windows would give them and are deleted or opened relative to the directory.
#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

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

// Linux has no system, temporary or encrypted attribute; names starting with a dot are hidden,
// and an entry without the owner's write permission is read-only.
std::uint32_t AttributesOf(int dirFd, const std::string& nativeName, unsigned char type) {
  std::uint32_t attributes = 0;
  if (nativeName[0] == '.' && nativeName != "." && nativeName != "..") {
    attributes |= kAttributeHidden;
  }
  struct stat st {};
  if (::fstatat(dirFd, nativeName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return attributes | (type == DT_DIR ? kAttributeDirectory : 0);
  }
  if (S_ISLNK(st.st_mode)) {
    // A link's own permissions mean nothing; what it leads to decides whether it is a folder.
    attributes |= kAttributeReparsePoint;
    struct stat target {};
    if (::fstatat(dirFd, nativeName.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode)) {
      attributes |= kAttributeDirectory;
    }
    return attributes;
  }
  if (S_ISDIR(st.st_mode)) {
    attributes |= kAttributeDirectory;
  }
  if ((st.st_mode & S_IWUSR) == 0) {
    attributes |= kAttributeReadOnly;
  }
  return attributes;
}

}  // namespace

FolderListing::FolderListing() = default;
FolderListing::FolderListing(std::unique_ptr<State> state) : state_(std::move(state)) {}
FolderListing::FolderListing(FolderListing&& other) noexcept = default;
FolderListing& FolderListing::operator=(FolderListing&& other) noexcept = default;
FolderListing::~FolderListing() = default;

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
  entry.attributes_ = AttributesOf(state_->Fd(), entry.nativeName_, found->d_type);
  return true;
}

FolderListing FolderListing::OpenSubfolder(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || entry.nativeName_ == "." ||
      entry.nativeName_ == "..") {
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

// The system refuses to delete a read-only file; the attribute is the one the listing reported.
bool FolderListing::DeleteFile(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty() || entry.IsFolder() ||
      (entry.Attributes() & kAttributeReadOnly) != 0) {
    return false;
  }
  // unlinkat without AT_REMOVEDIR never removes a folder and never follows a link.
  return ::unlinkat(state_->Fd(), entry.nativeName_.c_str(), 0) == 0;
}

bool FolderListing::DeleteLink(const FolderEntry& entry) const {
  if (!state_ || entry.nativeName_.empty()) {
    return false;
  }
  struct stat st {};
  if (::fstatat(state_->Fd(), entry.nativeName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISLNK(st.st_mode)) {
    return false;
  }
  return ::unlinkat(state_->Fd(), entry.nativeName_.c_str(), 0) == 0;
}

}  // namespace platform

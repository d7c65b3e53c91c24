// ConfinedFolder on the stand-in machine: every step below the base is taken with openat and
// O_NOFOLLOW from the folder above it, so a symbolic link planted below the base never leads out.
#include "platform/confined_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/confined_folder_chain.h"
#include "platform/confined_names.h"
#include "platform/posix/busy_entries.h"
#include "platform/posix/native_path.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/write_all.h"

namespace platform {
namespace {

using posix::UniqueFd;
using SharedFd = std::shared_ptr<UniqueFd>;

// Anything other than a folder or a regular file (a link, a pipe, a device, a socket) is in the
// way of what the archive wants there; it is removed, never used.
bool IsReplaceable(const struct stat& st) {
  return !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
}

// Opens (creating it when missing) the folder `name` in `parent` without following a link.
UniqueFd OpenChildFolder(int parent, const std::string& name) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    UniqueFd fd(::openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (fd.IsValid()) {
      if (::fstat(fd.Get(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return fd;
      }
      fd.Reset();
    } else if (errno == ENOENT) {
      if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) {
        return UniqueFd();
      }
      continue;
    }
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) {
        continue;
      }
      return UniqueFd();
    }
    if (S_ISREG(st.st_mode)) {
      return UniqueFd();  // a file where a folder must go: Windows refuses that too
    }
    if (IsReplaceable(st) && ::unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) {
      return UniqueFd();
    }
  }
  return UniqueFd();
}

}  // namespace

struct ConfinedFolder::State {
  ConfinedFolderChain<UniqueFd> chain;

  // The folder made of the first `count` names, opened (and created where missing).
  SharedFd Folder(const std::vector<std::string>& names, std::size_t count) {
    return chain.Folder(names, count, [](const UniqueFd& parent, const std::string& name) {
      UniqueFd child = OpenChildFolder(parent.Get(), name);
      return child.IsValid() ? std::make_shared<UniqueFd>(std::move(child)) : nullptr;
    });
  }
};

struct ConfinedFile::State {
  SharedFd folder;  // the folder holding the file, kept open so a failed file can be removed
  std::string name;
  UniqueFd fd;
  std::optional<std::int64_t> modifiedTime;
};

void ConfinedFile::StateEnd::operator()(State* state) const {
  delete state;
}

ConfinedFile::~ConfinedFile() {
  if (state_ != nullptr) {
    state_->fd.Reset();
    ::unlinkat(state_->folder->Get(), state_->name.c_str(), 0);
  }
}

bool ConfinedFile::Write(const void* data, std::size_t size) {
  if (state_ == nullptr || (data == nullptr && size > 0)) {
    return false;
  }
  return posix::WriteAll(state_->fd.Get(), data, size) == size;
}

bool ConfinedFile::Commit() {
  if (state_ == nullptr) {
    return false;
  }
  bool committed = true;
  if (state_->modifiedTime.has_value()) {
    const auto seconds = static_cast<time_t>(*state_->modifiedTime);
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    committed = ::futimens(state_->fd.Get(), times) == 0;
  }
  committed = ::close(state_->fd.Release()) == 0 && committed;
  if (!committed) {
    ConfinedFile removed(std::move(*this));
    return false;
  }
  state_.reset();
  return true;
}

void ConfinedFolder::StateEnd::operator()(State* state) const {
  delete state;
}

ConfinedFolder ConfinedFolder::Open(const std::string& base) {
  const std::string native = posix::ToNativePath(base);
  if (native.empty()) {
    return ConfinedFolder();
  }
  // The base is the user's choice, so links on the way to it are followed.
  UniqueFd fd(::open(native.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsValid() && errno == ENOENT && ::mkdir(native.c_str(), 0777) == 0) {
    fd.Reset(::open(native.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  if (!fd.IsValid()) {
    return ConfinedFolder();
  }
  ConfinedFolder folder;
  folder.state_.reset(new State{ConfinedFolderChain(std::make_shared<UniqueFd>(std::move(fd)))});
  return folder;
}

bool ConfinedFolder::CreateFolders(const std::vector<std::string>& names) {
  return state_ != nullptr && AreUsableNames(names) &&
         state_->Folder(names, names.size()) != nullptr;
}

ConfinedFile ConfinedFolder::CreateFile(const std::vector<std::string>& names,
                                        const ConfinedFileAttributes& attributes) {
  if (state_ == nullptr || names.empty() || !AreUsableNames(names)) {
    return ConfinedFile();
  }
  SharedFd folder = state_->Folder(names, names.size() - 1);
  if (folder == nullptr) {
    return ConfinedFile();
  }
  // Never setuid, setgid or sticky, whatever the archive recorded.
  mode_t mode =
      attributes.unixPermissions.has_value() ? (*attributes.unixPermissions & 0777) : 0666;
  if (attributes.readOnly) {
    mode &= ~static_cast<mode_t>(0222);
  }
  const std::string& name = names.back();
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd fd(::openat(folder->Get(), name.c_str(), kFlags, mode));
  if (!fd.IsValid() && errno == EEXIST) {
    // Replacing: a new file instead of the old one, so nothing else that shares the old file's
    // data (a hard link) is ever written. A read-only file is replaced too: the package decides
    // the new file's attribute.
    struct stat st {};
    if (::fstatat(folder->Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(st.st_mode) || posix::EntryIsBusy(name) ||
        ::unlinkat(folder->Get(), name.c_str(), 0) != 0) {
      if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
      }
      return ConfinedFile();
    }
    fd.Reset(::openat(folder->Get(), name.c_str(), kFlags, mode));
  }
  if (!fd.IsValid()) {
    return ConfinedFile();
  }
  auto state = std::make_unique<ConfinedFile::State>();
  state->folder = std::move(folder);
  state->name = name;
  state->fd = std::move(fd);
  state->modifiedTime = attributes.modifiedTime;
  return ConfinedFile(std::move(state));
}

}  // namespace platform

// Crash-safe whole-file writes: temp file, fsync, atomic rename (or link), fsync of the folder.
#include "platform/posix/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/posix/unique_fd.h"

namespace platform::posix {
namespace {

// Reads and writes whole native files and creates folder paths, reporting 0 or an errno value.
// Both writers fill a temporary file through FillAndClose, which flushes it before the final name
// is given in one step: ReplaceFileDurably renames over an old file, while CreateFileOnce links
// and leaves an existing one alone. SyncFolder then flushes the folder that FolderOf names: "/"
// for "/a", "." for a bare name.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    // write may take only part of the data, so the loop goes on with what is left.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Without this the rename itself may be lost in a power failure even though the data is on disk.
int SyncFolder(const std::string& folder) {
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsValid()) {
    return errno;
  }
  return ::fsync(dir.Get()) == 0 ? 0 : errno;
}

// Writes and flushes `data` into the already open `fd`, with `halfway` between its halves; closes
// the file.
int FillAndClose(UniqueFd fd, std::string_view data, const std::function<int()>& halfway = {}) {
  // Without a callback the first write takes everything and the second gets an empty view. With
  // one, 5 bytes are split into 2 and 3.
  const std::size_t half = halfway ? data.size() / 2 : data.size();
  int error = WriteAll(fd.Get(), data.substr(0, half));
  if (error == 0 && halfway) {
    error = halfway();
  }
  if (error == 0) {
    error = WriteAll(fd.Get(), data.substr(half));
  }
  // The data must be on disk before the caller gives the file its final name, or a crash could
  // leave that name on incomplete content.
  if (error == 0 && ::fsync(fd.Get()) != 0) {
    error = errno;
  }
  // Release gives up ownership first, so the destructor does not close the descriptor again. An
  // earlier error is kept over one from close.
  if (::close(fd.Release()) != 0 && error == 0) {
    error = errno;
  }
  return error;
}

}  // namespace

int ReadNativeFile(const std::string& path, std::string& content) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsValid()) {
    return errno;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    return errno;
  }
  if (S_ISDIR(st.st_mode)) {
    return EISDIR;
  }
  // Cleared only once the file is open and known not to be a folder; a later read error leaves the
  // part read so far.
  content.clear();
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return errno;
    }
    if (n == 0) {
      return 0;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

int ReplaceFileDurably(const std::string& path, const std::string& tempPath, std::string_view data,
                       const std::function<int()>& halfway) {
  mode_t mode = 0644;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  }
  UniqueFd fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.IsValid()) {
    return errno;
  }
  // Set explicitly, because the mode given to open is cut by the umask and ignored when the
  // temporary file already exists.
  if (::fchmod(fd.Get(), mode) != 0) {
    const int error = errno;
    ::unlink(tempPath.c_str());
    return error;
  }
  int error = FillAndClose(std::move(fd), data, halfway);
  // rename replaces the old file atomically, but only within one file system, so tempPath has to
  // lie on the same one as path.
  if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(tempPath.c_str());
    return error;
  }
  // An error from here comes after the rename: the new content is already in place under path.
  return SyncFolder(FolderOf(path));
}

int CreateFileOnce(const std::string& path, std::string_view data) {
  if (::access(path.c_str(), F_OK) == 0) {
    return 0;
  }
  std::string pattern = path + ".new.XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd.IsValid()) {
    return errno;
  }
  const std::string tempPath(name.data());
  // mkostemp creates the file for its owner alone; this lets others read it too.
  int error = ::fchmod(fd.Get(), 0644) == 0 ? 0 : errno;
  if (error == 0) {
    error = FillAndClose(std::move(fd), data);
  }
  // link() fails with EEXIST when another process won the race: its file is as good as ours.
  if (error == 0 && ::link(tempPath.c_str(), path.c_str()) != 0 && errno != EEXIST) {
    error = errno;
  }
  ::unlink(tempPath.c_str());
  if (error != 0) {
    return error;
  }
  return SyncFolder(FolderOf(path));
}

int CreateFolders(const std::string& path, unsigned mode) {
  std::size_t pos = 0;
  while (true) {
    // Searching from pos + 1 skips a leading slash: "/a/b" makes "/a" and then, with no slash
    // left, "/a/b".
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
      return errno;
    }
    if (pos == std::string::npos) {
      break;
    }
  }
  struct stat st {};
  // mkdir also reports EEXIST when a file has the name, so the last part is checked to be a
  // folder.
  if (::stat(path.c_str(), &st) != 0) {
    return errno;
  }
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace platform::posix

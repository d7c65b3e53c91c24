// Test helper: tree snapshots with std::filesystem (tests may use native paths).
#include "tests/support/posix/tree_snapshot.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/sha256.h"

namespace test_tree {
namespace fs = std::filesystem;

namespace {

// Walks a folder tree without following links and turns each entry into text, so that two trees
// can be compared as strings or maps. Snapshot has its own walk, with a subtree to leave out and
// with modes and times, while the two listings share SortedLines and differ only in the wording
// they pass to it. File data is read whole into memory.
std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

std::map<std::string, std::string> Snapshot(const std::string& root, const std::string& skip) {
  std::map<std::string, std::string> result;
  std::error_code error;
  // The error_code forms keep the walk from throwing: a root that cannot be opened gives an empty
  // map, and a failed step ends the loop.
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    // Paths are compared as written, not resolved, so `skip` must be spelled with the same prefix
    // as `root`. The skipped folder itself gets no entry either.
    if (!skip.empty() && path == fs::path(skip)) {
      // Must be called before the loop's increment, which would otherwise descend into the folder.
      it.disable_recursion_pending();
      continue;
    }
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // The mode is printed in decimal and includes the file type: a regular file with access 0644
    // has mode 0100644, so its text starts with "33188 ". A folder is described by its mode alone.
    std::string description = std::to_string(st.st_mode) + " ";
    if (S_ISLNK(st.st_mode)) {
      description += "->" + fs::read_symlink(path, error).string();
    } else if (S_ISREG(st.st_mode)) {
      // The modification time counts whole seconds.
      description += Content(path) + " @" + std::to_string(st.st_mtime);
    }
    result[fs::relative(path, root).string()] = description;
  }
  return result;
}

namespace {

// One line per entry below `root` (links not followed), sorted by path, as `describe` words it.
std::string SortedLines(
    const std::string& root,
    const std::function<std::string(const fs::directory_entry&, const std::string&)>& describe) {
  // Directory order is unspecified, so the map does the sorting, byte by byte on the relative
  // path. "a", "a.txt", "a/b" come in this order because '.' sorts before '/', so a folder's
  // content need not follow it directly.
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string relative = fs::relative(it->path(), root).string();
    entries[relative] = describe(*it, relative);
  }
  std::string listing;
  for (const auto& [path, text] : entries) {
    listing += text + "\n";
  }
  return listing;
}

}  // namespace

std::string DigestListing(const std::string& root) {
  return SortedLines(root, [](const fs::directory_entry& entry, const std::string& relative) {
    std::error_code error;
    // Links are tested first because is_directory follows them and would report a link to a folder
    // as a folder.
    if (entry.is_symlink()) {
      return relative + " -> " + fs::read_symlink(entry.path(), error).string();
    }
    if (entry.is_directory()) {
      return relative + "/";
    }
    const std::string bytes = Content(entry.path());
    platform::Sha256 digest;
    digest.Update(bytes.data(), bytes.size());
    return relative + " " + std::to_string(bytes.size()) + " " + digest.FinishHex();
  });
}

std::string Listing(const std::string& root) {
  return SortedLines(root, [](const fs::directory_entry& entry, const std::string& relative) {
    std::error_code error;
    if (entry.is_symlink()) {
      return relative + "->" + fs::read_symlink(entry.path(), error).string();
    }
    if (entry.is_directory()) {
      return relative + "/";
    }
    // Other kinds, such as sockets and pipes, are named without being opened.
    if (entry.is_regular_file()) {
      return relative + "=" + Content(entry.path());
    }
    return relative + " (special)";
  });
}

}  // namespace test_tree

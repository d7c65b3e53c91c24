// Test helper: tree snapshots with std::filesystem (tests may use native paths).
#include "tree_snapshot.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sha256.h"

namespace test_tree {
namespace fs = std::filesystem;

namespace {

// Turns a directory tree into text that tests can compare before and after an operation. All three
// walks list what lies below the root, not the root itself, and collect it in a std::map, so the
// order in which the file system returns entries does not matter. One result adds mode and
// modification time, one replaces file contents with size and digest, and one shows contents as
// they are.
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
  // increment(error) ends the walk on failure where ++ would throw, so a root that cannot be
  // opened gives an empty map.
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    // Paths compare by spelling: skip must begin with root exactly as the caller wrote it.
    if (!skip.empty() && path == fs::path(skip)) {
      // Without this, the increment after continue would still descend into the skipped directory.
      it.disable_recursion_pending();
      continue;
    }
    // lstat describes a link itself; stat would follow it and S_ISLNK could not match.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    // The decimal mode holds type and access bits: a regular file with 0644 gives 33188.
    std::string description = std::to_string(st.st_mode) + " ";
    if (S_ISLNK(st.st_mode)) {
      description += "->" + fs::read_symlink(path, error).string();
    } else if (S_ISREG(st.st_mode)) {
      description += Content(path) + " @" + std::to_string(st.st_mtime);
    }
    result[fs::relative(path, root).string()] = description;
  }
  return result;
}

std::string DigestListing(const std::string& root) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string relative = fs::relative(it->path(), root).string();
    // Links are tested first because is_directory follows them.
    if (it->is_symlink()) {
      entries[relative] = relative + " -> " + fs::read_symlink(it->path(), error).string();
    } else if (it->is_directory()) {
      entries[relative] = relative + "/";
    } else {
      const std::string bytes = Content(it->path());
      platform::Sha256 digest;
      digest.Update(bytes.data(), bytes.size());
      entries[relative] = relative + " " + std::to_string(bytes.size()) + " " + digest.FinishHex();
    }
  }
  std::string listing;
  for (const auto& [path, text] : entries) {
    listing += text + "\n";
  }
  return listing;
}

std::string Listing(const std::string& root) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string relative = fs::relative(it->path(), root).string();
    if (it->is_symlink()) {
      entries[relative] = relative + "->" + fs::read_symlink(it->path(), error).string();
    } else if (it->is_directory()) {
      entries[relative] = relative + "/";
    } else if (it->is_regular_file()) {
      entries[relative] = relative + "=" + Content(it->path());
    } else {
      entries[relative] = relative + " (special)";
    }
  }
  std::string listing;
  // Order comes from the key, not the text: "a/" precedes "a.txt" because "a" does.
  for (const auto& [path, text] : entries) {
    listing += text + "\n";
  }
  return listing;
}

}  // namespace test_tree

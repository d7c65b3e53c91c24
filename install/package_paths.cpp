// The tree of a package's paths, keyed the way the system compares names.
#include "install/package_paths.h"

#include "platform/folder_listing.h"

void PackagePaths::Add(const std::vector<std::string>& names, bool isFile) {
  PackagePaths* node = this;
  for (const std::string& name : names) {
    node = &node->children_[platform::EntryNameKey(name)];
  }
  if (isFile && node != this) {
    node->file_ = true;
  }
}

const PackagePaths* PackagePaths::Find(std::string_view exactName) const {
  const auto found = children_.find(platform::EntryNameKey(exactName));
  return found == children_.end() ? nullptr : &found->second;
}

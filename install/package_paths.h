// The places a package writes below the product folder, as a tree of names: what the set-aside
// of the previous installation asks when it decides which kept files the package would replace.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

class PackagePaths {
 public:
  // Adds an entry's path: its confined names, one per level, in UTF-8; `isFile` for a file
  // entry (the last name is then a file), else a folder entry.
  void Add(const std::vector<std::string>& names, bool isFile);

  // What the package writes at `exactName` (an entry name as the system spells it) on this
  // level; null when it writes nothing there.
  const PackagePaths* Find(std::string_view exactName) const;

  // The package writes a file here.
  bool WritesFile() const { return file_; }
  // The package writes something below here (this is a folder of the package).
  bool WritesBelow() const { return !children_.empty(); }

 private:
  std::map<std::string, PackagePaths, std::less<>> children_;  // by EntryNameKey
  bool file_ = false;
};

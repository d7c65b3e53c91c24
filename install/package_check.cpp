// The package check over the ZIP reader's directory queries.
#include "install/package_check.h"

#include "install/entry_name.h"
#include "install/zip_reader.h"
#include "platform/folder_listing.h"
#include "product/product_values.h"

// Walks the archive's directory once and gathers two results: the tree of paths the package
// writes, which SetAsideCopy::Make takes later, and whether the product's executable is among
// them. Each early return leaves usable false with the problem named. Only the last step sets it.
PackageCheck CheckPackage(platform::InputFile package) {
  PackageCheck check;
  ZipReader archive;
  // Read before the move, because the refusal message below still needs the size.
  const std::uint64_t size = package.Size();
  if (!archive.Open(std::move(package))) {
    check.problem = "not a ZIP archive, or its central directory cannot be read (" +
                    std::to_string(size) + " bytes)";
    return check;
  }
  ZipEntry entry;
  if (archive.QueryEntry(-1, entry) != 0) {
    check.problem = "the archive's entries cannot be counted";
    return check;
  }
  check.entries = entry.index;
  bool executable = false;
  for (int i = 0; i < check.entries; ++i) {
    if (archive.QueryEntry(i, entry) != 0) {
      check.problem = "the record of entry " + std::to_string(i) + " cannot be read";
      return check;
    }
    const std::vector<std::string> names = EntryPathNames(entry.name);
    check.paths.Add(names, !entry.isFolder);
    // Exactly one name means the archive's top: a path of two names does not count.
    if (!entry.isFolder && !entry.encrypted && names.size() == 1 &&
        platform::EntryNameKey(names[0]) == platform::EntryNameKey(kProductExeName)) {
      executable = true;
    }
  }
  if (!executable) {
    check.problem = std::string("no \"") + kProductExeName + "\" at the archive's top";
    return check;
  }
  check.usable = true;
  return check;
}

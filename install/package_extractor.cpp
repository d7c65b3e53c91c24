// PackageExtractor: the extraction loop over the ZIP reader's operations.
#include "install/package_extractor.h"

#include "platform/code_page.h"

// Turns a path into an open reader and hands it to the other overload, which wraps ExtractAll.
// That one opens the archive, sets the base folder, counts the entries and writes them in order up
// to the first failure. Failures and exceptions both come back as false with problem_ set.
bool PackageExtractor::Extract(std::string zipPath, std::string destFolder) {
  if (zipPath.empty()) {
    problem_ = "no package path";
    return false;
  }
  return Extract(platform::InputFile::Open(zipPath), std::move(destFolder));
}

bool PackageExtractor::Extract(platform::InputFile package, std::string destFolder) {
  problem_.clear();
  bool extracted = false;
  try {
    extracted = ExtractAll(std::move(package), destFolder);
  } catch (...) {
    problem_ = "out of memory";  // the installation judges by what is on disk
    extracted = false;
  }
  // Reached after success, failure and exception alike, so archive_ does not stay open between
  // runs.
  archive_.Close();
  return extracted;
}

bool PackageExtractor::ExtractAll(platform::InputFile package, const std::string& destFolder) {
  if (destFolder.empty()) {
    problem_ = "no product folder";
    return false;
  }
  if (!archive_.Open(std::move(package))) {
    problem_ = "the package cannot be read, or is not a ZIP archive";
    return false;
  }
  if (archive_.SetBaseFolder(destFolder) != 0 || archive_.QueryEntry(-1, entry_) != 0) {
    problem_ = "the archive's entries cannot be counted";
    return false;
  }
  // Copied out because the loop resets and refills entry_, its index included.
  const int count = entry_.index;
  for (int i = 0; i < count; ++i) {
    entry_ = ZipEntry{};  // a failed query leaves no earlier entry's name to write to
    archive_.QueryEntry(i, entry_);
    if (archive_.ExtractEntry(i, entry_.name) != 0) {
      problem_ = "entry " + std::to_string(i) + " \"" + platform::WideToUtf8(entry_.name) +
                 "\": " + archive_.Problem();
      return false;
    }
  }
  return true;
}

// PackageExtractor: the extraction loop over the ZIP reader's operations.
#include "install/package_extractor.h"

bool PackageExtractor::Extract(std::string zipPath, std::string destFolder) {
  bool extracted = false;
  try {
    extracted = ExtractAll(zipPath, destFolder);
  } catch (...) {
    extracted = false;  // out of memory: the installation judges by what is on disk
  }
  archive_.Close();
  return extracted;
}

bool PackageExtractor::ExtractAll(const std::string& zipPath, const std::string& destFolder) {
  if (destFolder.empty() || zipPath.empty()) {
    return false;
  }
  if (!archive_.Open(zipPath) || archive_.SetBaseFolder(destFolder) != 0 ||
      archive_.QueryEntry(-1, entry_) != 0) {
    return false;
  }
  const int count = entry_.index;
  for (int i = 0; i < count; ++i) {
    entry_ = ZipEntry{};  // a failed query leaves no earlier entry's name to write to
    archive_.QueryEntry(i, entry_);
    if (archive_.ExtractEntry(i, entry_.name) != 0) {
      return false;
    }
  }
  return true;
}

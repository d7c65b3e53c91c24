// Unpacking the product package: every entry of the downloaded ZIP archive is written below the
// product folder in archive order, recreating its folders and replacing existing files.
#pragma once

#include <string>

#include "install/zip_reader.h"

class PackageExtractor {
 public:
  // Extracts every entry of the archive `zipPath` into `destFolder` (both Windows paths in the
  // ANSI code page; the folder without a trailing backslash, created if missing when its parent
  // exists). True when every entry was extracted, also for an archive without entries. False
  // when a path is empty, the archive cannot be opened or is not a ZIP archive, or an entry
  // cannot be written (extraction stops there; earlier entries stay on disk).
  bool Extract(std::string zipPath, std::string destFolder);

 private:
  bool ExtractAll(const std::string& zipPath, const std::string& destFolder);

  ZipReader archive_;  // open only inside Extract
  ZipEntry entry_;     // filled by the last entry query
};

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
  // The same through an open reader of the package (the file the run made and downloaded into).
  bool Extract(platform::InputFile package, std::string destFolder);

  // Why the last extraction failed, for the installation log: the entry and the reason (with the
  // system's error text where a system call failed). Empty after a success.
  const std::string& Problem() const { return problem_; }
  // The file that another program held open when the last extraction failed because of it.
  const std::string& InUseEntry() const { return archive_.InUseEntry(); }

 private:
  bool ExtractAll(platform::InputFile package, const std::string& destFolder);

  ZipReader archive_;  // open only inside Extract
  ZipEntry entry_;     // filled by the last entry query
  std::string problem_;
};

// The check of a downloaded package before anything of the previous installation is touched: it
// opens as a ZIP archive, its central directory reads, and it holds the product's executable at
// its top under a name that extraction would write there.
#pragma once

#include <string>

#include "install/package_paths.h"
#include "platform/input_file.h"

struct PackageCheck {
  bool usable = false;
  std::string problem;  // why the package is refused, for the installation log
  int entries = 0;
  PackagePaths paths;  // where the package writes, by its confined entry names
};

// Reads the archive's directory through `package` (no entry's data is read). usable is false,
// with the problem named, when it is no ZIP archive (an HTML page, a cut download), an entry's
// record cannot be read, or no unencrypted file entry leads to the product's executable.
PackageCheck CheckPackage(platform::InputFile package);

// The package of one run: a file made exclusively in the user's temporary folder and filled by
// the download from the version answer's URL (its digest checked when the answer gave one) or,
// when that fails, from the built-in URL.
#pragma once

#include <string>

#include "platform/owned_file.h"

// Where the package is to come from first.
struct PackageSource {
  std::string url;     // the version answer's package URL (empty: none) or the built-in one
  std::string sha256;  // the digest the answer announced for `url`; empty: none
};

// Removes anything of the name `path`, makes the file anew (exclusively: a file that appears
// under that name in between is never used, the name is freed and tried again, three times) and
// downloads into it. Returns the file, open, holding the package, or empty when no package
// arrived (both downloads failed, or the first brought an empty body); not open when it could not
// be made.
platform::OwnedFile FetchPackage(const std::string& path, const PackageSource& source);

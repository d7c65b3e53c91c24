// The check of the folder the user chose, made before an installation starts: the folder exists,
// the product folder below it exists or can be made, and a file can be written there.
#pragma once

#include <string>

enum class FolderCheck {
  kOk,
  kMissing,       // the chosen folder does not exist (an empty text included)
  kCannotCreate,  // the product folder could not be created
  kNotWritable,   // the test file could not be written in the product folder
};

// Checks `chosenFolder` (ANSI, as typed: a trailing backslash of its own is kept). Creates the
// product folder (one level) when it is missing and leaves the test file ".lifile" holding "09"
// in it. A product folder created here stays even when the write test fails.
FolderCheck CheckInstallFolder(const std::string& chosenFolder);

// The product folder for a chosen folder: the chosen folder followed by "\Tessaron Pellomar
// Transfer", without a trailing backslash.
std::string ProductFolder(const std::string& chosenFolder);

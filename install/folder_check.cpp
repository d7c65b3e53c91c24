// The chosen folder's check before an installation.
#include "install/folder_check.h"

#include "platform/files.h"
#include "product/product_values.h"
#include "util/path_exists.h"

std::string ProductFolder(const std::string& chosenFolder) {
  return chosenFolder + kProductSubFolder;
}

FolderCheck CheckInstallFolder(const std::string& chosenFolder) {
  // Tested first, because the creation below makes only one level and is not meant to build a
  // missing parent.
  if (!PathExists(chosenFolder.c_str())) {
    return FolderCheck::kMissing;
  }
  const std::string productFolder = ProductFolder(chosenFolder) + "\\";
  if (!PathExists(productFolder.c_str()) && !platform::CreateFolder(productFolder)) {
    return FolderCheck::kCannotCreate;
  }
  // A folder that exists may still refuse new files, so creating one inside it decides the result.
  platform::OutputFile test = platform::OutputFile::Create(productFolder + ".lifile");
  if (!test.IsOpen()) {
    return FolderCheck::kNotWritable;
  }
  test.Write("09", 2);
  test.Close();
  return FolderCheck::kOk;
}

// Reading back the product key that an earlier installation wrote.
#pragma once

#include <string>

// Reads "InstallDir" (the folder the user chose, without the product folder) and "Version" of
// the product key under HKEY_LOCAL_MACHINE, each as narrow text up to its first NUL. Returns 0
// when both were read; -1 when the key or a value is missing, a value is longer than 512 bytes or
// the registry cannot be read (the two strings are then not to be used).
int ReadPreviousInstall(std::string& folder, std::string& version);

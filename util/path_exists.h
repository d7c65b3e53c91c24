// The existence test of a file or folder.
#pragma once

// True when the named file or folder exists (absolute, or relative to the current folder);
// false for a null or empty path and for a name that does not exist.
bool PathExists(const char* path);

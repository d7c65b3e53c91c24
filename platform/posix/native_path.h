// Mapping Windows paths (ANSI code page) to native paths inside the system root and back.
#pragma once

#include <string>

namespace platform::posix {

// The native UTF-8 path of a Windows path in the ANSI code page. "X:\a\b" is
// "<root>/drive_x/a/b"; "\a" is on drive C:; "\\?\X:\a" is "X:\a"; both slashes separate.
// Absolute paths are resolved as Windows resolves them: "." and ".." are applied (never above the
// drive), trailing dots and blanks of each name are dropped, a trailing separator is kept.
// Relative paths stay relative (separators become "/"). Returns "" for a path that names nothing
// on this machine: empty, a network share or device path, or a name with a character Windows
// forbids (< > : " | ? * or a control character); the callers' system calls then fail.
std::string ToNativePath(const std::string& windowsPath);

// The Windows path (ANSI code page) of a native path: a path inside "<root>/drive_x" becomes
// "X:\...", a relative path keeps its names with backslashes. Returns "" for an absolute native
// path outside every drive.
std::string FromNativePath(const std::string& nativePath);

}  // namespace platform::posix

// Whole native files: read at once, and written so that a crash at any moment leaves either the
// old or the new content.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::posix {

// Reads the whole file `path` (a native path; a folder is not a file). Returns 0, or the errno
// of the failure (ENOENT for a missing file, EISDIR for a folder).
int ReadNativeFile(const std::string& path, std::string& content);

// Replaces `path` with `data`: writes `tempPath` (same folder), flushes it to the disk, renames it
// over `path` and flushes the folder. Keeps the permissions of an existing `path`. Returns 0, or
// the errno of the step that failed (the temp file is then removed). Callers that may run at the
// same time must use distinct temp paths or hold a lock. `halfway`, when given, runs once half of
// `data` is in the temp file; a non-zero errno it returns fails the replacement as a failed write
// would (tests make a write fail, or end a writer, there).
int ReplaceFileDurably(const std::string& path, const std::string& tempPath, std::string_view data,
                       const std::function<int()>& halfway = {});

// Creates `path` holding `data` unless it exists already; a reader never sees it half written.
// Returns 0 when the file exists afterwards (made by us or by someone else), else the errno.
int CreateFileOnce(const std::string& path, std::string_view data);

// Creates a folder and its missing parents with `mode`. Returns 0 when the folder exists
// afterwards, else the errno.
int CreateFolders(const std::string& path, unsigned mode);

}  // namespace platform::posix

// Files and folders, named by Windows paths in the ANSI code page ("C:\Program Files (x86)\...").
// Relative paths are relative to the current folder. No call throws; failures are plain results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when the system can read the attributes of the named file or folder (the existence test of
// the runtime's access check). False for an empty path.
bool PathExists(const std::string& path);

// True when the path names an existing folder.
bool IsFolder(const std::string& path);

// Creates one folder; its parent must exist. False when it cannot be created (it exists already,
// the parent is missing, access is denied).
bool CreateFolder(const std::string& path);

// Deletes one file (never a folder). False when it does not exist or cannot be deleted.
bool DeleteFile(const std::string& path);

// Deletes one empty folder (never a file, never a link). False when it does not exist, is not
// empty or cannot be deleted.
bool DeleteFolder(const std::string& path);

// Renames the file or folder `from` to `to` (Windows paths on one volume); never replaces
// anything. False when `to` exists, `from` is missing or in use, or access is denied.
bool RenameEntry(const std::string& from, const std::string& to);

// Schedules the file or empty folder `path` for deletion when the system next starts (the
// system's list of pending file operations, which needs administrator rights); the entries of a
// folder must be scheduled before the folder. False when it cannot be scheduled.
bool DeleteAtRestart(const std::string& path);

// The user's temporary folder, ending with a backslash (the system's GetTempPath answer). The
// folder exists and is private to the user.
std::string TempFolder();

// A file opened for binary writing ("wb": created, or truncated when it exists). Closed when the
// object is destroyed.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Opens `path` for writing; the result is not open (IsOpen() false) when that fails.
  static OutputFile Create(const std::string& path);

  bool IsOpen() const { return handle_ >= 0; }
  // Writes the bytes; returns how many were written (fewer on a full disk or an I/O error).
  std::size_t Write(const void* data, std::size_t size);
  // Flushes and closes; false when the last writes could not be committed.
  bool Close();

 private:
  explicit OutputFile(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = -1;  // the system's file handle; -1 when not open
};

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Adds `bytes` at the end of an existing file, never creating one and never writing through a
// link. False when the file is missing, is no plain file, is open for writing elsewhere, or not
// all bytes could be written.
bool AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace platform

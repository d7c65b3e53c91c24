// A file that this process made itself under a name that nothing held before, and then uses only
// through its own handle: written, read back and removed without looking its name up again, so
// nothing put under that name by someone else is ever read in its place. Named by a Windows path
// in the ANSI code page. No call throws; failures are plain results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input_file.h"

namespace platform {

class OwnedFile {
 public:
  OwnedFile() = default;
  OwnedFile(OwnedFile&& other) noexcept;
  OwnedFile& operator=(OwnedFile&& other) noexcept;
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  // Closes the file and keeps it.
  ~OwnedFile();

  // Creates the file `path` for reading and writing. The result is not open (IsOpen() false)
  // when anything has that name already (a file, a folder, a link, even a dangling one), the
  // folder is missing or access is denied; nothing that exists is opened or changed. While the
  // file is open, other programs may read it but not write, replace or delete it (on Windows by
  // its share mode; on the stand-in machine the file is private to the user).
  static OwnedFile CreateNew(const std::string& path);

  bool IsOpen() const { return handle_ >= 0; }
  // The path the file was made under.
  const std::string& Path() const { return path_; }
  // The number of bytes it holds.
  std::uint64_t Size() const { return size_; }

  // Adds the bytes at the end. False when not all of them could be written (disk full, an I/O
  // error); the file then holds a part of them.
  bool Append(const void* data, std::size_t size);
  // Drops everything the file holds: it is empty again. False when that fails.
  bool Clear();
  // Writes what the file holds through to the disk. False when that fails.
  bool Flush();
  // A reader of this same file for positional reads, seeing what was appended so far (its size
  // is the size now). Not open when the handle cannot be shared.
  InputFile OpenReader() const;
  // Removes the file, but only while its name still names this file (something that took the
  // name's place meanwhile is left alone), and closes it. True when the name no longer names it.
  // Readers from OpenReader must be closed first: on Windows they keep the file from being
  // deleted (false).
  bool Remove();
  // Closes the file and keeps it.
  void Close();

 private:
  std::intptr_t handle_ = -1;  // the system's file handle; -1 when not open
  std::string path_;
  std::uint64_t size_ = 0;
};

}  // namespace platform

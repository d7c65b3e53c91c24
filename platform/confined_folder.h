// Writing a tree of folders and files below one base folder without ever leaving it: nothing below
// the base is reached through a symbolic link, and only plain folders and files are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What a file gets besides its data.
struct ConfinedFileAttributes {
  // Seconds since 1970-01-01 UTC; nullopt keeps the time of writing.
  std::optional<std::int64_t> modifiedTime;
  // The read-only attribute: the file can be read but not changed or replaced afterwards.
  bool readOnly = false;
  // Access bits recorded by a Unix system (rwxrwxrwx, 0777 at most; any other bit is ignored);
  // nullopt gives the system's default. A Windows system has no such bits and ignores them.
  std::optional<unsigned> unixPermissions;
};

// A file being written below a confined folder. Unless Commit() succeeds, the partly written file
// is removed when the object goes, so a failed write never leaves a plausible-looking file.
class ConfinedFile {
 public:
  struct State;

  ConfinedFile();
  explicit ConfinedFile(std::unique_ptr<State> state);
  ConfinedFile(ConfinedFile&& other) noexcept;
  ConfinedFile& operator=(ConfinedFile&& other) noexcept;
  ConfinedFile(const ConfinedFile&) = delete;
  ConfinedFile& operator=(const ConfinedFile&) = delete;
  ~ConfinedFile();

  bool IsOpen() const { return state_ != nullptr; }
  // Writes all the bytes; false (and the file is no longer usable) when they cannot be written.
  bool Write(const void* data, std::size_t size);
  // Applies the modification time and closes the file, keeping it. False when the data cannot be
  // committed; the file is then removed.
  bool Commit();

 private:
  // Ends the file's state. Each system defines it beside its State, so that the moves are written
  // once for both (platform/confined_folder.cpp).
  struct StateEnd {
    void operator()(State* state) const;
  };
  std::unique_ptr<State, StateEnd> state_;
};

// A base folder opened for writing a tree below it. Names below the base are given as lists of
// single names, one per level, in UTF-8 (the way archive entry names are stored), so a name that
// the ANSI code page cannot hold is still written as itself. A name that is empty, "." or "..",
// holds a separator or a character that Windows forbids in names (< > : " | ? * or a control
// character) is refused.
class ConfinedFolder {
 public:
  struct State;

  ConfinedFolder();
  ConfinedFolder(ConfinedFolder&& other) noexcept;
  ConfinedFolder& operator=(ConfinedFolder&& other) noexcept;
  ConfinedFolder(const ConfinedFolder&) = delete;
  ConfinedFolder& operator=(const ConfinedFolder&) = delete;
  ~ConfinedFolder();

  // Opens the folder `base` (a Windows path in the ANSI code page), creating it when it is
  // missing and its parent exists. The base itself may be reached through links. The result is
  // not open (IsOpen() false) when the folder cannot be opened or created.
  static ConfinedFolder Open(const std::string& base);

  bool IsOpen() const { return state_ != nullptr; }

  // Creates the folder `names` and the folders on the way where they are missing. A symbolic link
  // or special file in the way is replaced by a folder, never followed. False when a folder
  // cannot be made (a file is in the way, a name is refused, access is denied).
  bool CreateFolders(const std::vector<std::string>& names);

  // Creates the file `names` (and the folders on the way) for writing, replacing an existing file
  // or symbolic link of that name. The result is not open when the file cannot be created: a name
  // is refused, a folder is in the way, the existing file is read-only, access is denied.
  ConfinedFile CreateFile(const std::vector<std::string>& names,
                          const ConfinedFileAttributes& attributes);

 private:
  // As ConfinedFile's.
  struct StateEnd {
    void operator()(State* state) const;
  };
  std::unique_ptr<State, StateEnd> state_;
};

}  // namespace platform

// The process-wide source of layout files and images: the skin package registered from the
// program's resources (or any ZIP in memory), or else a folder on disk. Used on the user-interface
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/skin/skin_archive.h"

namespace toolkit {

// The largest layout file the toolkit reads.
inline constexpr std::size_t kMaxLayoutBytes = 4 * 1024 * 1024;
// The largest image file the toolkit reads.
inline constexpr std::size_t kMaxImageBytes = 64 * 1024 * 1024;

class SkinStore {
 public:
  static SkinStore& Instance();

  // Makes the ZIP in the program resource (type, id) the process-wide archive. The resource is
  // static data and lives until the process ends. False when there is no such resource or it is
  // not a ZIP archive; the earlier archive, if any, stays.
  bool OpenResourceArchive(std::string_view type, int id);
  // Makes a ZIP in memory the archive; bytes must live as long as the store uses them. False when
  // it is not a ZIP archive.
  bool OpenArchive(std::span<const std::uint8_t> bytes);
  // Without an archive, files are read from this folder ("" = the current folder).
  void SetFolder(std::string folder);
  bool HasArchive() const { return archive_ != nullptr; }
  // Forgets the archive and the folder (tests).
  void Reset();

  // A layout file from the archive (or the folder when there is no archive), at most
  // kMaxLayoutBytes. The status tells why it failed.
  ReadResult ReadLayout(std::string_view name) const;
  // An image: from the archive, else from disk relative to the current folder; nullopt when
  // neither has it.
  std::optional<std::vector<std::uint8_t>> ReadImage(std::string_view name) const;
  std::vector<std::string> EntryNames() const;

 private:
  std::unique_ptr<SkinArchive> archive_;
  std::string folder_;
};

// Reads a file from disk (exact name, else a name differing only in letter case in the same
// folder), at most max_size bytes.
ReadResult ReadDiskFile(const std::string& path, std::size_t max_size);

}  // namespace toolkit

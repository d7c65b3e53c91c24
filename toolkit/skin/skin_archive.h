// A ZIP archive held in memory (the skin package), read through libzip. Entry names are found
// without regard to letter case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

enum class ReadStatus { kOk, kNotFound, kTooLarge, kUnreadable };

struct ReadResult {
  ReadStatus status = ReadStatus::kNotFound;
  std::vector<std::uint8_t> bytes;
  bool ok() const { return status == ReadStatus::kOk; }
};

class SkinArchive {
 public:
  // Opens the archive in bytes, which must outlive the object. nullptr when it is not a readable
  // ZIP archive.
  static std::unique_ptr<SkinArchive> Open(std::span<const std::uint8_t> bytes);
  ~SkinArchive();
  SkinArchive(const SkinArchive&) = delete;
  SkinArchive& operator=(const SkinArchive&) = delete;

  bool Contains(std::string_view name) const;
  // The entry's bytes: kNotFound, kTooLarge (more than max_size bytes) or kUnreadable (a damaged
  // entry, a bad checksum) otherwise.
  ReadResult Read(std::string_view name, std::size_t max_size) const;
  std::vector<std::string> EntryNames() const;

 private:
  struct ZipHandle;
  explicit SkinArchive(std::unique_ptr<ZipHandle> zip);
  std::unique_ptr<ZipHandle> zip_;
  std::map<std::string, std::uint64_t> index_;  // lower-case name -> entry index
  std::vector<std::string> names_;
};

}  // namespace toolkit

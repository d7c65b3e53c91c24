// The ZIP reader behind package extraction: open an archive, set the base folder, query entries,
// extract an entry to a file below the base folder, close. Results are 0 for success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "install/in_use_retry.h"
#include "platform/confined_folder.h"
#include "platform/input_file.h"

struct zip;
struct zip_file;

// The reader's record of one entry.
struct ZipEntry {
  // The entry's position in the archive; after a query of index -1, the number of entries.
  int index = 0;
  // The entry's path inside the archive, decoded as UTF-8 and confined to the base folder, with
  // its separators as stored.
  std::u16string name;
  // The stored name ends with a separator (also when confinement left nothing of it).
  bool isFolder = false;
  platform::ConfinedFileAttributes attributes;
  std::uint64_t size = 0;
  std::uint64_t compressedSize = 0;
  bool encrypted = false;
};

class ZipReader {
 public:
  // Receives an entry's data in order; returns false to stop reading.
  using DataSink = std::function<bool(const char* data, std::size_t size)>;

  // Entry data is read in chunks of this size; the archive is never held in memory.
  static constexpr std::size_t kReadChunk = 16 * 1024;

  ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  ~ZipReader();

  // Opens the archive file `path` (a Windows path in the ANSI code page) without a password.
  // False when the file cannot be read or is not a ZIP archive; an archive already open is closed.
  bool Open(const std::string& path);
  // Opens the archive through an open file (a reader of the file the run made itself). False
  // when it is not open or not a ZIP archive.
  bool Open(platform::InputFile file);
  // Opens an archive held in memory (kept by the reader). False when it is not a ZIP archive.
  bool OpenBytes(std::string bytes);
  bool IsOpen() const { return archive_ != nullptr; }

  // Relative entry names are written below `folder` (a Windows path, ANSI), which is opened, and
  // created if missing, when the first entry is extracted. Non-zero when no archive is open or
  // the folder is empty.
  int SetBaseFolder(const std::string& folder);

  // Fills `entry` with entry `index`, or with the number of entries in `entry.index` for index -1.
  // Non-zero (entry unchanged) when no archive is open or there is no such entry.
  int QueryEntry(int index, ZipEntry& entry);

  // Streams the data of entry `index` to `sink` in kReadChunk pieces. Non-zero when the entry
  // cannot be opened (it is encrypted, its method is unknown), its data are corrupt (inflate
  // error, wrong CRC, wrong size) or the sink stops.
  int ReadEntry(int index, const DataSink& sink);

  // Writes entry `index` below the base folder as `name` (its confined name): a folder entry
  // creates the folder, a file entry creates or replaces the file with the entry's data, time and
  // read-only attribute. Non-zero when the folder or file cannot be created or written or the
  // data are corrupt; a file that was not completely written is removed.
  int ExtractEntry(int index, const std::u16string& name);

  // Releases the archive and the base folder.
  void Close();

  // Why the last failed extraction failed, in words for the installation log (with the system's
  // error text where a system call failed); empty before any failure.
  const std::string& Problem() const { return problem_; }
  // The file that another program held open when the last extraction failed because of it (its
  // replacement was tried again for a while); empty otherwise.
  const std::string& InUseEntry() const { return retry_.InUseEntry(); }

 private:
  struct ArchiveCloser {
    void operator()(zip* archive) const;
  };

  bool Adopt(zip* archive);
  // Opens entry `index` for reading and fills `entry`; null when it cannot be opened.
  zip_file* OpenEntry(int index, ZipEntry& entry);
  // Reads an opened entry to its end into `sink`; non-zero on corrupt data or a stop.
  static int Pump(zip_file* file, std::uint64_t size, const DataSink& sink);
  int ExtractFile(int index, const std::u16string& name);
  // Records why an extraction failed; returns -1.
  int Failed(std::string problem);

  std::unique_ptr<zip, ArchiveCloser> archive_;
  std::string bytes_;  // the archive held in memory by OpenBytes
  std::string baseFolder_;
  platform::ConfinedFolder base_;  // opened on the first extraction
  std::string writeBuffer_;
  std::string problem_;
  InUseRetry retry_;  // for files that extraction replaces; one budget per archive
};

// ZipReader over libzip: libzip parses the directory, inflates and checks each entry's CRC; we
// decode and confine the names and write through a confined folder.
#include "install/zip_reader.h"

#include <zip.h>

#include <climits>
#include <utility>

#include "install/entry_attributes.h"
#include "install/entry_name.h"
#include "install/zip_file_source.h"
#include "platform/input_file.h"
#include "platform/system_info.h"

namespace {

// Written data are gathered into writes of this size: fewer system calls, same streaming reads.
constexpr std::size_t kWriteChunk = 256 * 1024;

struct EntryFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryFile = std::unique_ptr<zip_file_t, EntryFileCloser>;

zip_t* OpenFromSource(zip_source_t* source) {
  if (source == nullptr) {
    return nullptr;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(source);
  }
  return archive;
}

}  // namespace

void ZipReader::ArchiveCloser::operator()(zip* archive) const {
  zip_discard(archive);
}

ZipReader::ZipReader() = default;
ZipReader::~ZipReader() = default;

bool ZipReader::Adopt(zip* archive) {
  archive_.reset(archive);
  return archive_ != nullptr;
}

bool ZipReader::Open(const std::string& path) {
  return Open(platform::InputFile::Open(path));
}

bool ZipReader::Open(platform::InputFile file) {
  Close();
  problem_.clear();
  retry_ = InUseRetry();
  if (!file.IsOpen()) {
    return false;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = CreateZipFileSource(std::move(file), &error);
  zip_error_fini(&error);
  return Adopt(OpenFromSource(source));
}

bool ZipReader::OpenBytes(std::string bytes) {
  Close();
  if (bytes.empty()) {
    return false;  // as for a file: no byte, no archive
  }
  bytes_ = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
  zip_error_fini(&error);
  return Adopt(OpenFromSource(source));
}

int ZipReader::SetBaseFolder(const std::string& folder) {
  if (!IsOpen() || folder.empty()) {
    return -1;
  }
  baseFolder_ = folder;
  base_ = platform::ConfinedFolder();
  return 0;
}

int ZipReader::QueryEntry(int index, ZipEntry& entry) {
  if (!IsOpen()) {
    return -1;
  }
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  if (index == -1) {
    if (count < 0 || count > INT_MAX) {
      return -1;
    }
    entry.index = static_cast<int>(count);
    return 0;
  }
  if (index < 0 || index >= count) {
    return -1;
  }
  const auto at = static_cast<zip_uint64_t>(index);
  zip_stat_t stat;
  zip_uint8_t madeOn = kMadeOnDos;
  zip_uint32_t external = 0;
  if (zip_stat_index(archive_.get(), at, ZIP_FL_ENC_RAW, &stat) != 0 ||
      (stat.valid & ZIP_STAT_NAME) == 0 ||
      zip_file_get_external_attributes(archive_.get(), at, 0, &madeOn, &external) != 0) {
    return -1;
  }
  std::optional<std::int64_t> modified;
  if ((stat.valid & ZIP_STAT_MTIME) != 0) {
    modified = static_cast<std::int64_t>(stat.mtime);
  }
  entry.index = index;
  const std::u16string stored = DecodeEntryName(stat.name);
  entry.name = ConfineEntryName(stored);
  entry.isFolder = IsFolderEntryName(stored);
  entry.attributes = EntryAttributes(madeOn, external, modified);
  entry.size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
  entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : 0;
  entry.encrypted =
      (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE;
  return 0;
}

int ZipReader::ReadEntry(int index, const DataSink& sink) {
  ZipEntry entry;
  const EntryFile file(OpenEntry(index, entry));
  return file == nullptr ? -1 : Pump(file.get(), entry.size, sink);
}

zip_file* ZipReader::OpenEntry(int index, ZipEntry& entry) {
  // No password is ever given, so an encrypted entry cannot be opened.
  if (QueryEntry(index, entry) != 0 || entry.encrypted) {
    return nullptr;
  }
  return zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0);
}

int ZipReader::Pump(zip_file* file, std::uint64_t size, const DataSink& sink) {
  char chunk[kReadChunk];
  std::uint64_t total = 0;
  while (true) {
    // libzip compares the CRC when it reaches the end, so every entry is read until then.
    const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
    if (n < 0) {
      return -1;
    }
    if (n == 0) {
      break;
    }
    total += static_cast<std::uint64_t>(n);
    if (total > size || !sink(chunk, static_cast<std::size_t>(n))) {
      return -1;
    }
  }
  return total == size ? 0 : -1;
}

int ZipReader::ExtractEntry(int index, const std::u16string& name) {
  if (!IsOpen() || baseFolder_.empty()) {
    return -1;
  }
  if (!base_.IsOpen()) {
    base_ = platform::ConfinedFolder::Open(baseFolder_);
    if (!base_.IsOpen()) {
      return Failed("the product folder cannot be opened: " + platform::LastSystemErrorText());
    }
  }
  ZipEntry entry;
  if (QueryEntry(index, entry) != 0) {
    return Failed("the entry's record cannot be read");
  }
  if (entry.isFolder) {
    return base_.CreateFolders(EntryPathNames(name))
               ? 0
               : Failed("the folder cannot be created: " + platform::LastSystemErrorText());
  }
  return ExtractFile(index, name);
}

int ZipReader::ExtractFile(int index, const std::u16string& name) {
  const std::vector<std::string> names = EntryPathNames(name);
  if (names.empty()) {
    return Failed("the entry names the product folder itself");
  }
  // The entry is opened before the file is made, so an entry that cannot be read at all (an
  // encrypted one) leaves an existing file of its name alone.
  writeBuffer_.clear();
  writeBuffer_.reserve(kWriteChunk);
  ZipEntry entry;
  const EntryFile opened(OpenEntry(index, entry));
  if (opened == nullptr) {
    return Failed("the entry cannot be read (encrypted, or compressed by an unknown method)");
  }
  // A file that replaces one another program holds open is tried again for a while.
  platform::ConfinedFile file;
  std::string path;
  for (const std::string& level : names) {
    path += (path.empty() ? "" : "\\") + level;
  }
  retry_.Run(path, [&] {
    file = base_.CreateFile(names, entry.attributes);
    return file.IsOpen();
  });
  if (!file.IsOpen()) {
    return Failed("the file cannot be created: " + platform::LastSystemErrorText());
  }
  std::string writeFailure;
  const int read = Pump(opened.get(), entry.size, [&](const char* data, std::size_t size) {
    if (writeBuffer_.size() + size > kWriteChunk) {
      if (!file.Write(writeBuffer_.data(), writeBuffer_.size())) {
        writeFailure = platform::LastSystemErrorText();
        return false;
      }
      writeBuffer_.clear();
    }
    writeBuffer_.append(data, size);
    return true;
  });
  // A file left unfinished is removed when `file` goes, so a corrupt entry leaves nothing behind.
  if (read != 0) {
    return Failed(writeFailure.empty()
                      ? "its data are corrupt (they do not inflate, or their CRC or size is wrong)"
                      : "the file cannot be written: " + writeFailure);
  }
  if (!file.Write(writeBuffer_.data(), writeBuffer_.size()) || !file.Commit()) {
    return Failed("the file cannot be written: " + platform::LastSystemErrorText());
  }
  return 0;
}

int ZipReader::Failed(std::string problem) {
  problem_ = std::move(problem);
  return -1;
}

void ZipReader::Close() {
  archive_.reset();
  bytes_.clear();
  baseFolder_.clear();
  base_ = platform::ConfinedFolder();
}

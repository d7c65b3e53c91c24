// A ZIP archive held in memory, read through libzip's buffer source.
#include "toolkit/skin/skin_archive.h"

#include <zip.h>

#include "toolkit/markup/attribute_values.h"

namespace toolkit {

// Reads a ZIP archive in memory through libzip. Open checks the archive and maps each lower-cased
// entry name to its libzip index; Contains and Read look names up in that map, and Read unpacks
// the entry afresh on each call. The handle closes the archive without writing anything when the
// SkinArchive goes.
struct SkinArchive::ZipHandle {
  zip_t* zip = nullptr;
  ~ZipHandle() {
    if (zip)
      zip_discard(zip);
  }
};

namespace {
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
}  // namespace

std::unique_ptr<SkinArchive> SkinArchive::Open(std::span<const std::uint8_t> bytes) {
  if (bytes.empty())
    return nullptr;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the bytes; it reads them in place.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return nullptr;
  }
  auto handle = std::make_unique<ZipHandle>();
  handle->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  zip_error_fini(&error);
  if (!handle->zip) {
    // A successful open takes over the source, which zip_discard then releases; after a failed one
    // it still belongs to this function.
    zip_source_free(source);
    return nullptr;
  }
  std::unique_ptr<SkinArchive> archive(new SkinArchive(std::move(handle)));
  zip_int64_t count = zip_get_num_entries(archive->zip_->zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive->zip_->zip, static_cast<zip_uint64_t>(i), 0);
    if (!name)
      continue;
    archive->names_.emplace_back(name);
    // The libzip index is stored, not the position in names_, as nameless entries are skipped.
    // emplace keeps the first of two names that differ only in case: both "A.xml" and "a.xml" are
    // listed, but only the earlier can be read.
    archive->index_.emplace(ToLowerAscii(name), static_cast<std::uint64_t>(i));
  }
  return archive;
}

SkinArchive::SkinArchive(std::unique_ptr<ZipHandle> zip) : zip_(std::move(zip)) {}
SkinArchive::~SkinArchive() = default;

bool SkinArchive::Contains(std::string_view name) const {
  return index_.count(ToLowerAscii(name)) != 0;
}

ReadResult SkinArchive::Read(std::string_view name, std::size_t max_size) const {
  ReadResult result;
  auto it = index_.find(ToLowerAscii(name));
  if (it == index_.end())
    return result;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip_->zip, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    result.status = ReadStatus::kUnreadable;
    return result;
  }
  // Checked before the buffer is allocated, so the size an entry declares cannot demand more than
  // max_size bytes.
  if (st.size > max_size) {
    result.status = ReadStatus::kTooLarge;
    return result;
  }
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip_->zip, it->second, 0));
  if (!file) {
    result.status = ReadStatus::kUnreadable;
    return result;
  }
  result.bytes.resize(static_cast<std::size_t>(st.size));
  std::size_t done = 0;
  while (done < result.bytes.size()) {
    // One call may return fewer bytes than asked for, hence the loop.
    zip_int64_t n = zip_fread(file.get(), result.bytes.data() + done, result.bytes.size() - done);
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  // A short read or a checksum mismatch (reported at the end of the data) is a damaged entry.
  std::uint8_t extra = 0;
  // The extra read must return 0: 1 means more data than declared, -1 an error. For an empty entry
  // it is the only read.
  if (done != result.bytes.size() || zip_fread(file.get(), &extra, 1) != 0) {
    result.bytes.clear();
    result.status = ReadStatus::kUnreadable;
    return result;
  }
  result.status = ReadStatus::kOk;
  return result;
}

std::vector<std::string> SkinArchive::EntryNames() const {
  return names_;
}

}  // namespace toolkit

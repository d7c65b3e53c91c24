// The source keeps a read-ahead window: libzip asks for a few kilobytes at a time, and serving
// those from one larger read saves a system call per request.
#include "install/zip_file_source.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace {

// Serves libzip's source commands from an open file, with Callback translating each command into
// work on one FileSource. Reads, seeks and tells share that object's offset, and small reads are
// copied from its window. A failure is stored in its error member until libzip fetches it with
// ZIP_SOURCE_ERROR. The object lives until ZIP_SOURCE_FREE deletes it.
constexpr std::size_t kReadAhead = 64 * 1024;

struct FileSource {
  explicit FileSource(platform::InputFile input) : file(std::move(input)) {
    zip_error_init(&error);
  }
  ~FileSource() { zip_error_fini(&error); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Returns the bytes delivered, fewer than asked for at the end of the file, or -1 on a read
  // error. One request may span windows: with the window at 0 to 65535, 8192 bytes at offset 61440
  // take 4096 from it, then a refill at 65536 supplies the rest if the file is long enough.
  zip_int64_t Read(void* data, zip_uint64_t length) {
    auto* out = static_cast<char*>(data);
    zip_uint64_t done = 0;
    while (done < length && offset < file.Size()) {
      if (offset >= windowStart && offset < windowStart + window.size()) {
        const std::size_t at = static_cast<std::size_t>(offset - windowStart);
        const std::size_t n =
            static_cast<std::size_t>(std::min<zip_uint64_t>(length - done, window.size() - at));
        std::memcpy(out + done, window.data() + at, n);
        done += n;
        offset += n;
        continue;
      }
      // A remainder of at least a full window goes straight into the caller's buffer, which saves
      // a copy and leaves the window as it was.
      if (length - done >= kReadAhead) {
        // The caller's buffer holds `length` bytes, so the rest fits a size_t on every width.
        const auto rest = static_cast<std::size_t>(
            std::min<zip_uint64_t>(length - done, std::numeric_limits<std::size_t>::max()));
        const std::int64_t n = file.ReadAt(offset, out + done, rest);
        if (n < 0) {
          zip_error_set(&error, ZIP_ER_READ, 0);
          return -1;
        }
        if (n == 0) {
          // Nothing came although the size promised more; stopping with a short count keeps the
          // loop from spinning.
          break;
        }
        done += static_cast<zip_uint64_t>(n);
        offset += static_cast<zip_uint64_t>(n);
        continue;
      }
      window.resize(kReadAhead);
      const std::int64_t n = file.ReadAt(offset, window.data(), window.size());
      if (n < 0) {
        // The window was already resized for this read, so it must be emptied or a later read
        // could take its contents for file data.
        window.clear();
        zip_error_set(&error, ZIP_ER_READ, 0);
        return -1;
      }
      // Cut to the bytes received, so a short read near the end never exposes leftover buffer
      // contents.
      window.resize(static_cast<std::size_t>(n));
      windowStart = offset;
      if (n == 0) {
        break;
      }
    }
    return static_cast<zip_int64_t>(done);
  }

  platform::InputFile file;
  zip_uint64_t offset = 0;
  std::vector<char> window;
  zip_uint64_t windowStart = 0;
  zip_error_t error;
};

zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* source = static_cast<FileSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      // The window may stay, because windowStart ties it to a file position and not to the current
      // offset.
      source->offset = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return source->Read(data, length);
    case ZIP_SOURCE_CLOSE:
      // The file stays open, as libzip may open the source again before it frees it.
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
      if (stat == nullptr) {
        return -1;
      }
      zip_stat_init(stat);
      stat->size = source->file.Size();
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
      delete source;
      return 0;
    case ZIP_SOURCE_SEEK: {
      // Resolves the seek against the current offset and the size and rejects results outside the
      // file: 22 bytes back from the end of a 1000-byte file gives 978.
      const zip_int64_t offset = zip_source_seek_compute_offset(source->offset, source->file.Size(),
                                                                data, length, &source->error);
      if (offset < 0) {
        return -1;
      }
      source->offset = static_cast<zip_uint64_t>(offset);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(source->offset);
    case ZIP_SOURCE_ACCEPT_EMPTY:
      return 0;  // a file without a single byte is not an archive
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_SEEKABLE |
             zip_source_make_command_bitmap(ZIP_SOURCE_ACCEPT_EMPTY, -1);
    default:
      zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

zip_source_t* CreateZipFileSource(platform::InputFile file, zip_error_t* error) {
  auto* state = new (std::nothrow) FileSource(std::move(file));
  if (state == nullptr) {
    zip_error_set(error, ZIP_ER_MEMORY, 0);
    return nullptr;
  }
  zip_source_t* source = zip_source_function_create(Callback, state, error);
  if (source == nullptr) {
    // Without a source there will be no ZIP_SOURCE_FREE, so the state is deleted here.
    delete state;
  }
  return source;
}

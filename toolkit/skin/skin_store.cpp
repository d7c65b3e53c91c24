// The process-wide source of layout files and images.
#include "toolkit/skin/skin_store.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "toolkit/markup/attribute_values.h"
#include "toolkit/skin/resource_table.h"

namespace toolkit {
namespace {

// The same name in other letter case in the same folder, or the name itself.
std::filesystem::path FindIgnoringCase(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec))
    return path;
  std::filesystem::path dir = path.parent_path();
  // A bare file name has no parent path, and an empty path cannot be listed.
  if (dir.empty())
    dir = ".";
  // Only the last part of the path is matched without regard to case; the folder is used as given.
  std::string wanted = path.filename().string();
  // With the error code, a folder that cannot be listed ends the loop instead of throwing. The
  // listing order is unspecified, so any of several matching names may be returned.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (EqualsIgnoreCase(it->path().filename().string(), wanted))
      return it->path();
  }
  return path;
}

}  // namespace

ReadResult ReadDiskFile(const std::string& name, std::size_t max_size) {
  ReadResult result;
  if (name.empty())
    return result;
  std::filesystem::path path = FindIgnoringCase(std::filesystem::path(name));
  std::error_code ec;
  // A missing file and a folder both leave the status at its default, kNotFound.
  if (!std::filesystem::is_regular_file(path, ec))
    return result;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    result.status = ReadStatus::kUnreadable;
    return result;
  }
  if (size > max_size) {
    result.status = ReadStatus::kTooLarge;
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  result.bytes.resize(static_cast<std::size_t>(size));
  // A file that shrank after its size was taken gives a short read, which fails here. An empty
  // file reads zero bytes and is kOk.
  if (!in || !in.read(reinterpret_cast<char*>(result.bytes.data()),
                      static_cast<std::streamsize>(result.bytes.size()))) {
    result.bytes.clear();
    result.status = ReadStatus::kUnreadable;
    return result;
  }
  result.status = ReadStatus::kOk;
  return result;
}

SkinStore& SkinStore::Instance() {
  static SkinStore store;
  return store;
}

bool SkinStore::OpenResourceArchive(std::string_view type, int id) {
  auto bytes = FindProgramResource(type, id);
  if (!bytes)
    return false;
  return OpenArchive(*bytes);
}

bool SkinStore::OpenArchive(std::span<const std::uint8_t> bytes) {
  // Opened into a local first, so a failure leaves the current archive in place.
  auto archive = SkinArchive::Open(bytes);
  if (!archive)
    return false;
  archive_ = std::move(archive);
  return true;
}

void SkinStore::SetFolder(std::string folder) {
  folder_ = std::move(folder);
}

void SkinStore::Reset() {
  archive_.reset();
  folder_.clear();
}

ReadResult SkinStore::ReadLayout(std::string_view name) const {
  // An archive is the only source of layouts: a name missing from it is not sought on disk, unlike
  // in ReadImage.
  if (archive_)
    return archive_->Read(name, kMaxLayoutBytes);
  std::string path = folder_.empty() ? std::string(name) : folder_ + "/" + std::string(name);
  return ReadDiskFile(path, kMaxLayoutBytes);
}

std::optional<std::vector<std::uint8_t>> SkinStore::ReadImage(std::string_view name) const {
  if (name.empty())
    return std::nullopt;
  if (archive_) {
    // The reason for a failure is dropped here: an entry that is too large or damaged leads to the
    // disk just as a missing one does.
    ReadResult r = archive_->Read(name, kMaxImageBytes);
    // r.bytes is a member, so without the move the return would copy the whole image.
    if (r.ok())
      return std::move(r.bytes);
  } else if (!folder_.empty()) {
    // The folder counts only without an archive. With folder "skin" and name "a.png", "skin/a.png"
    // is tried first, then "a.png".
    ReadResult r = ReadDiskFile(folder_ + "/" + std::string(name), kMaxImageBytes);
    if (r.ok())
      return std::move(r.bytes);
  }
  ReadResult r = ReadDiskFile(std::string(name), kMaxImageBytes);
  if (r.ok())
    return std::move(r.bytes);
  return std::nullopt;
}

std::vector<std::string> SkinStore::EntryNames() const {
  // Files in the folder are not listed; without an archive the result is empty.
  return archive_ ? archive_->EntryNames() : std::vector<std::string>{};
}

}  // namespace toolkit

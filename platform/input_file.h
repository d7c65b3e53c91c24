// A file opened for reading at any offset (the way an archive reader reads an archive), named by a
// Windows path in the ANSI code page. Closed when the object goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class InputFile {
 public:
  InputFile() = default;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Opens the file `path` for reading. The result is not open (IsOpen() false) when it is missing,
  // unreadable or a folder.
  static InputFile Open(const std::string& path);

  bool IsOpen() const { return handle_ >= 0; }
  // The file's size in bytes when it was opened; 0 when not open.
  std::uint64_t Size() const { return size_; }
  // Reads up to `size` bytes starting at `offset`. Returns how many were read (0 at the end of
  // the file), or -1 on a read error or when not open.
  std::int64_t ReadAt(std::uint64_t offset, void* data, std::size_t size) const;

 private:
  friend class OwnedFile;  // hands out readers of its own handle
  InputFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}
  void Reset();

  std::intptr_t handle_ = -1;  // the system's file handle; -1 when not open
  std::uint64_t size_ = 0;
};

}  // namespace platform

// The system registry: keys under three roots, each holding named, typed values in enumeration
// order. Results are the system's error codes (0 success), so callers read like the Win32 API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegistryRoot { kLocalMachine, kCurrentUser, kClassesRoot };

// Value types, numbered as the system numbers them.
enum RegistryType : std::uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
  kRegQword = 11,
};

// Error codes, as the system numbers them.
enum RegistryError : long {
  kRegOk = 0,
  kRegNotFound = 2,       // ERROR_FILE_NOT_FOUND: no such key or value
  kRegAccessDenied = 5,   // ERROR_ACCESS_DENIED: the hive cannot be written
  kRegInvalidHandle = 6,  // ERROR_INVALID_HANDLE: the key is not open
  kRegInvalidParam = 87,  // ERROR_INVALID_PARAMETER
  kRegMoreData = 234,     // ERROR_MORE_DATA: the data does not fit the size the caller allows
  kRegNoMoreItems = 259,  // ERROR_NO_MORE_ITEMS: enumeration index past the last value
  kRegIoFailed = 1016,    // ERROR_REGISTRY_IO_FAILED: the hive could not be read or written
};

enum class RegistryAccess { kRead, kWrite, kAll };

// An open key; closed when destroyed. Key and value names are ANSI texts and compared without
// regard to case. A key names its path; every operation reads the hive as it is on disk then, so
// another process's changes are seen at once.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey();

  // Opens an existing key (an empty sub-key opens the root itself).
  // kRegNotFound when the key does not exist.
  static long Open(RegistryRoot root, std::string_view subKey, RegistryAccess access,
                   RegistryKey& out);
  // Opens the key, creating it and every missing key on its path first.
  // kRegAccessDenied when the hive cannot be written.
  static long Create(RegistryRoot root, std::string_view subKey, RegistryKey& out);

  bool IsOpen() const { return open_; }
  void Close();

  // Narrow interface (the *A functions of the system). String types (kRegSz, kRegExpandSz,
  // kRegMultiSz) are given and returned in the ANSI code page; other types as raw bytes.
  // QueryValueA: kRegNotFound when there is no such value; kRegMoreData when the data is longer
  // than maxSize bytes (data is then left empty). An empty name is the key's unnamed value.
  long QueryValueA(std::string_view name, std::uint32_t& type, std::vector<std::uint8_t>& data,
                   std::size_t maxSize) const;
  // SetValueA: writes durably before returning; kRegAccessDenied when the hive cannot be written.
  // The data is stored as given, terminating NUL included for string types.
  long SetValueA(std::string_view name, std::uint32_t type, const void* data, std::size_t size);

  // Wide interface (the *W functions). String data are UTF-16LE bytes.
  long ValueCount(std::uint32_t& count) const;
  // EnumValueW: the name and data of the value at `index` in enumeration order;
  // kRegNoMoreItems past the last value.
  long EnumValueW(std::uint32_t index, std::u16string& name, std::uint32_t& type,
                  std::vector<std::uint8_t>& data) const;
  long QueryValueW(std::u16string_view name, std::uint32_t& type, std::vector<std::uint8_t>& data,
                   std::size_t maxSize) const;
  // EnumValueA: as EnumValueW with ANSI name and ANSI string data; kRegMoreData when the name is
  // longer than maxNameChars or the data longer than maxDataBytes.
  long EnumValueA(std::uint32_t index, std::string& name, std::uint32_t& type,
                  std::vector<std::uint8_t>& data, std::size_t maxNameChars,
                  std::size_t maxDataBytes) const;

  long DeleteValue(std::string_view name);

 private:
  RegistryRoot root_ = RegistryRoot::kLocalMachine;
  std::string path_;  // sub-key path as opened, backslash-separated
  RegistryAccess access_ = RegistryAccess::kRead;
  bool open_ = false;
  std::intptr_t handle_ = 0;  // the system's key handle, where the system has one
};

}  // namespace platform

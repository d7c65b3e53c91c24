// RegistryKey over the system registry. Every key is opened in the 32-bit view
// (KEY_WOW64_32KEY), the view that the 32-bit program sees, so a 64-bit build reads and writes
// exactly where the 32-bit one does.
#include <utility>

#include "platform/registry.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Values up to this size take one query; only larger ones cost a second.
constexpr std::size_t kFirstReadSize = 64 * 1024;

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kLocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegistryRoot::kCurrentUser:
      return HKEY_CURRENT_USER;
    case RegistryRoot::kClassesRoot:
      return HKEY_CLASSES_ROOT;
  }
  // Reached only by a value outside the enumeration.
  return HKEY_LOCAL_MACHINE;
}

REGSAM AccessMask(RegistryAccess access) {
  switch (access) {
    case RegistryAccess::kRead:
      return KEY_READ;
    case RegistryAccess::kWrite:
      return KEY_WRITE;
    case RegistryAccess::kAll:
      return KEY_ALL_ACCESS;
  }
  // A value outside the enumeration gets the narrowest of the three rights.
  return KEY_READ;
}

HKEY KeyOf(std::intptr_t handle) {
  return reinterpret_cast<HKEY>(handle);
}

// The registry calls take C strings, so a name ends at its first NUL: "Run", NUL, "x" becomes
// "Run". Without a NUL, find gives npos and substr keeps the whole text.
std::string Terminated(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

// Reads a value with `read(buffer, size)` into `data`, at most maxSize bytes: a first read into a
// modest buffer, a second one sized by the system's answer.
template <typename Read>
long ReadBounded(std::vector<std::uint8_t>& data, std::size_t maxSize, Read read) {
  // A maxSize of 100 gives a 100-byte buffer, one of 1 MiB gives 65536 bytes, and 0 leaves it
  // empty, so that a null pointer is passed below.
  data.assign(std::min(maxSize, kFirstReadSize), 0);
  DWORD size = static_cast<DWORD>(data.size());
  LSTATUS status = read(data.empty() ? nullptr : data.data(), &size);
  // After ERROR_MORE_DATA, size holds the bytes needed. For a value of 100000 bytes, a maxSize of
  // 1 MiB leads to a second buffer of exactly 100000, while a maxSize of 80000 gives one of 80000
  // and the same error again. A second read is pointless when the first buffer already had maxSize
  // bytes.
  if (status == ERROR_MORE_DATA && maxSize > data.size()) {
    data.assign(std::min<std::size_t>(maxSize, size), 0);
    size = static_cast<DWORD>(data.size());
    status = read(data.data(), &size);
  }
  // Asked with a null buffer, the system reports success and only stores the size.
  if (status == ERROR_SUCCESS && data.empty() && size > 0) {
    status = ERROR_MORE_DATA;  // a zero-size allowance and data that needs more
  }
  if (status != ERROR_SUCCESS) {
    // The buffer may hold zeros or part of a value, so a failed read hands back no bytes.
    data.clear();
    return status == ERROR_MORE_DATA ? kRegMoreData : status;
  }
  // The buffer can be larger than the value; size is now the count of bytes stored.
  data.resize(size);
  return kRegOk;
}

}  // namespace

// The source is left with handle 0 and marked closed, so its destructor does not close the key
// that now belongs to this object.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : root_(other.root_),
      path_(std::move(other.path_)),
      access_(other.access_),
      open_(std::exchange(other.open_, false)),
      handle_(std::exchange(other.handle_, 0)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  // Without this test, a self-move would close the key and clear the path before they were copied.
  if (this != &other) {
    Close();
    root_ = other.root_;
    path_ = std::move(other.path_);
    access_ = other.access_;
    open_ = std::exchange(other.open_, false);
    handle_ = std::exchange(other.handle_, 0);
  }
  return *this;
}

RegistryKey::~RegistryKey() {
  Close();
}

// Can be called repeatedly, since handle 0 means there is nothing to close. The root and access
// members keep their last values.
void RegistryKey::Close() {
  if (handle_ != 0) {
    ::RegCloseKey(KeyOf(handle_));
  }
  handle_ = 0;
  open_ = false;
  path_.clear();
}

// Whatever out held is closed first, so after a failure it is a closed key and not the earlier
// one. The system's status is returned unchanged.
long RegistryKey::Open(RegistryRoot root, std::string_view subKey, RegistryAccess access,
                       RegistryKey& out) {
  out.Close();
  HKEY key = nullptr;
  const std::string path = Terminated(subKey);
  const LSTATUS status =
      ::RegOpenKeyExA(RootKey(root), path.c_str(), 0, AccessMask(access) | KEY_WOW64_32KEY, &key);
  if (status != ERROR_SUCCESS) {
    return status;
  }
  out.root_ = root;
  // The stored path is the text cut at its first NUL, the same one the system was given.
  out.path_ = path;
  out.access_ = access;
  out.open_ = true;
  out.handle_ = reinterpret_cast<std::intptr_t>(key);
  return kRegOk;
}

// Opens the key if it exists and otherwise creates it, with any missing parents; the caller is not
// told which happened. The key is kept across restarts, and out is closed on failure as in Open.
long RegistryKey::Create(RegistryRoot root, std::string_view subKey, RegistryKey& out) {
  out.Close();
  HKEY key = nullptr;
  const std::string path = Terminated(subKey);
  const LSTATUS status =
      ::RegCreateKeyExA(RootKey(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) {
    return status;
  }
  out.root_ = root;
  out.path_ = path;
  // Matches the KEY_ALL_ACCESS asked for above.
  out.access_ = RegistryAccess::kAll;
  out.open_ = true;
  out.handle_ = reinterpret_cast<std::intptr_t>(key);
  return kRegOk;
}

// An empty name reads the key's default value. The data is emptied on any failure, even on a
// closed key, and maxSize counts bytes.
long RegistryKey::QueryValueA(std::string_view name, std::uint32_t& type,
                              std::vector<std::uint8_t>& data, std::size_t maxSize) const {
  data.clear();
  if (!open_) {
    return kRegInvalidHandle;
  }
  const std::string valueName = Terminated(name);
  DWORD valueType = 0;
  const long result = ReadBounded(data, maxSize, [&](BYTE* buffer, DWORD* size) {
    return ::RegQueryValueExA(KeyOf(handle_), valueName.c_str(), nullptr, &valueType, buffer, size);
  });
  // The type is also known when the value is too large, so the caller gets it with kRegMoreData.
  // Other failures leave the caller's type as it was.
  if (result == kRegOk || result == kRegMoreData) {
    type = valueType;
  }
  return result;
}

// The bytes are stored with the type as given; for string types, size has to include the
// terminating NUL. Null data with size 0 is allowed and stores an empty value.
long RegistryKey::SetValueA(std::string_view name, std::uint32_t type, const void* data,
                            std::size_t size) {
  if (!open_) {
    return kRegInvalidHandle;
  }
  if (data == nullptr && size > 0) {
    return kRegInvalidParam;
  }
  const std::string valueName = Terminated(name);
  return ::RegSetValueExA(KeyOf(handle_), valueName.c_str(), 0, type,
                          static_cast<const BYTE*>(data), static_cast<DWORD>(size));
}

// The count is written only on success.
long RegistryKey::ValueCount(std::uint32_t& count) const {
  if (!open_) {
    return kRegInvalidHandle;
  }
  DWORD values = 0;
  const LSTATUS status =
      ::RegQueryInfoKeyW(KeyOf(handle_), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &values, nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_SUCCESS) {
    count = values;
  }
  return status;
}

// Sizes its buffers from the key's longest name and largest data, so the caller sets no limits.
// The outputs are assigned only after success, whereas EnumValueA clears its own first. An index
// past the last value returns the system's status for no more items.
long RegistryKey::EnumValueW(std::uint32_t index, std::u16string& name, std::uint32_t& type,
                             std::vector<std::uint8_t>& data) const {
  if (!open_) {
    return kRegInvalidHandle;
  }
  DWORD maxName = 0;
  DWORD maxData = 0;
  LSTATUS status = ::RegQueryInfoKeyW(KeyOf(handle_), nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, &maxName, &maxData, nullptr, nullptr);
  if (status != ERROR_SUCCESS) {
    return status;
  }
  // The longest name is reported without its terminator: 10 units need a buffer of 11.
  std::wstring nameBuffer(maxName + 1, L'\0');
  std::vector<std::uint8_t> dataBuffer(maxData);
  DWORD nameSize = maxName + 1;
  DWORD dataSize = maxData;
  DWORD valueType = 0;
  status = ::RegEnumValueW(KeyOf(handle_), index, nameBuffer.data(), &nameSize, nullptr, &valueType,
                           dataBuffer.empty() ? nullptr : dataBuffer.data(), &dataSize);
  if (status != ERROR_SUCCESS) {
    return status;
  }
  // On success nameSize leaves out the terminator, so the name ends before the NUL.
  name.assign(nameBuffer.begin(), nameBuffer.begin() + nameSize);
  type = valueType;
  dataBuffer.resize(dataSize);
  data = std::move(dataBuffer);
  return kRegOk;
}

// Works as QueryValueA does, but string data arrives as UTF-16, so maxSize still counts bytes, two
// for each unit.
long RegistryKey::QueryValueW(std::u16string_view name, std::uint32_t& type,
                              std::vector<std::uint8_t>& data, std::size_t maxSize) const {
  data.clear();
  if (!open_) {
    return kRegInvalidHandle;
  }
  const std::u16string_view cut = name.substr(0, name.find(u'\0'));
  const std::wstring valueName(cut.begin(), cut.end());
  DWORD valueType = 0;
  const long result = ReadBounded(data, maxSize, [&](BYTE* buffer, DWORD* size) {
    return ::RegQueryValueExW(KeyOf(handle_), valueName.c_str(), nullptr, &valueType, buffer, size);
  });
  if (result == kRegOk || result == kRegMoreData) {
    type = valueType;
  }
  return result;
}

// The caller's limits fix the buffers, and there is no second, larger read: a name or data beyond
// them gives kRegMoreData with both outputs empty.
long RegistryKey::EnumValueA(std::uint32_t index, std::string& name, std::uint32_t& type,
                             std::vector<std::uint8_t>& data, std::size_t maxNameChars,
                             std::size_t maxDataBytes) const {
  name.clear();
  data.clear();
  if (!open_) {
    return kRegInvalidHandle;
  }
  // One more for the terminator, so a name of exactly maxNameChars fits.
  std::string nameBuffer(maxNameChars + 1, '\0');
  std::vector<std::uint8_t> dataBuffer(maxDataBytes);
  DWORD nameSize = static_cast<DWORD>(nameBuffer.size());
  DWORD dataSize = static_cast<DWORD>(dataBuffer.size());
  DWORD valueType = 0;
  const LSTATUS status =
      ::RegEnumValueA(KeyOf(handle_), index, nameBuffer.data(), &nameSize, nullptr, &valueType,
                      dataBuffer.empty() ? nullptr : dataBuffer.data(), &dataSize);
  if (status != ERROR_SUCCESS) {
    // Unlike in the query methods, the type is overwritten on every failure of this call; it is 0
    // if the system supplied none.
    type = valueType;
    return status == ERROR_MORE_DATA ? kRegMoreData : status;
  }
  nameBuffer.resize(nameSize);
  dataBuffer.resize(dataSize);
  name = std::move(nameBuffer);
  data = std::move(dataBuffer);
  type = valueType;
  return kRegOk;
}

// An empty name deletes the key's default value. A name that does not exist returns the system's
// error.
long RegistryKey::DeleteValue(std::string_view name) {
  if (!open_) {
    return kRegInvalidHandle;
  }
  const std::string valueName = Terminated(name);
  return ::RegDeleteValueA(KeyOf(handle_), valueName.c_str());
}

}  // namespace platform

// RegistryKey over the hive files: every call reads the hive as it is on disk; every change goes
// through ModifyHive (locked, re-read, durable). Strings are kept as the system keeps them, UTF-16.
#include <exception>
#include <optional>
#include <utility>

#include "platform/code_page.h"
#include "platform/posix/hive_store.h"
#include "platform/posix/registry_text.h"
#include "platform/registry.h"

namespace platform {
namespace {

using posix::Hive;
using posix::HiveKey;
using posix::HiveValue;
using posix::KeyPath;
using posix::NarrowData;
using posix::WideName;

// The hive of a root as it is on disk, and the opened key's path in it.
struct LoadedKey {
  // The hive is loaded before the path is converted; a path that KeyPath refuses leaves keyPath
  // empty, and Key() then reports the key as absent.
  LoadedKey(RegistryRoot root, std::string_view path)
      : hive(posix::LoadHive(root)), keyPath(posix::KeyPath(path)) {}
  // nullptr when the key has gone since it was opened.
  const HiveKey* Key() const { return keyPath ? hive.FindKey(*keyPath) : nullptr; }

  // Key() returns a pointer into this member, so that pointer is valid only while the LoadedKey
  // lives.
  Hive hive;
  std::optional<std::u16string> keyPath;
};

// Runs a registry operation; an exception (out of memory) becomes a failure code.
template <typename Operation>
long Guarded(Operation operation) {
  // Only exceptions derived from std::exception become kRegIoFailed; anything else would pass
  // through to the caller.
  try {
    return operation();
  } catch (const std::exception&) {
    return kRegIoFailed;
  }
}

// Reads the opened key as it is on disk and runs `read` on it: the common frame of every read.
// kRegInvalidHandle for a key that is not open, kRegNotFound when the key has gone.
template <typename Read>
long ReadKey(bool open, RegistryRoot root, const std::string& path, Read read) {
  // The open check comes first, so a closed key costs no hive load.
  if (!open) {
    return kRegInvalidHandle;
  }
  return Guarded([&]() -> long {
    const LoadedKey loaded(root, path);
    const HiveKey* key = loaded.Key();
    // `key` points into `loaded`, which dies on return, so `read` must copy out whatever the
    // caller is to keep.
    return key == nullptr ? kRegNotFound : read(*key);
  });
}

}  // namespace

// Exchanging open_ for false leaves the source closed: its later calls give kRegInvalidHandle and
// never look at its moved-from path.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : root_(other.root_),
      path_(std::move(other.path_)),
      access_(other.access_),
      open_(std::exchange(other.open_, false)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  // Without this check, self-assignment would end with open_ restored by the exchange but path_
  // moved onto itself, whose content is then unspecified.
  if (this != &other) {
    root_ = other.root_;
    path_ = std::move(other.path_);
    access_ = other.access_;
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

// Nothing has to be released, because an open key is just a root, a path, an access mode and a
// flag; no file or lock is held between calls.
RegistryKey::~RegistryKey() = default;

void RegistryKey::Close() {
  open_ = false;
  path_.clear();
}

long RegistryKey::Open(RegistryRoot root, std::string_view subKey, RegistryAccess access,
                       RegistryKey& out) {
  // Closing first means that every failure below leaves `out` closed, even if it was open on
  // another key before.
  out.Close();
  return Guarded([&]() -> long {
    const auto path = KeyPath(subKey);
    if (!path) {
      return kRegNotFound;
    }
    // The loaded hive is a temporary used only to test existence; later calls load it again and
    // look the key up anew.
    if (posix::LoadHive(root).FindKey(*path) == nullptr) {
      return kRegNotFound;
    }
    out.root_ = root;
    // Keeps the ANSI text up to its first NUL, the same part KeyPath used, so converting path_
    // again later leads to the same key. open_ is set last: if this copy throws, `out` stays
    // closed.
    out.path_ = std::string(subKey.substr(0, subKey.find('\0')));
    out.access_ = access;
    out.open_ = true;
    return kRegOk;
  });
}

long RegistryKey::Create(RegistryRoot root, std::string_view subKey, RegistryKey& out) {
  out.Close();
  return Guarded([&]() -> long {
    const auto path = KeyPath(subKey);
    // A path that no hive can hold is a bad argument here, whereas Open reports it as a key that
    // does not exist.
    if (!path) {
      return kRegInvalidParam;
    }
    const long result = posix::ModifyHive(root, [&](Hive& hive, bool& changed) {
      // Must be worked out before CreateKey, after which the key would always be found. For an
      // existing key `changed` is false and the call still succeeds, opening it.
      changed = hive.FindKey(*path) == nullptr;
      hive.CreateKey(*path);
      return kRegOk;
    });
    if (result == kRegOk) {
      out.root_ = root;
      out.path_ = std::string(subKey.substr(0, subKey.find('\0')));
      out.access_ = RegistryAccess::kAll;
      out.open_ = true;
    }
    return result;
  });
}

long RegistryKey::QueryValueA(std::string_view name, std::uint32_t& type,
                              std::vector<std::uint8_t>& data, std::size_t maxSize) const {
  // Cleared before any check, so no failure leaves old bytes in `data`.
  data.clear();
  return ReadKey(open_, root_, path_, [&](const HiveKey& key) -> long {
    const HiveValue* value = Hive::FindValue(key, WideName(name));
    if (value == nullptr) {
      return kRegNotFound;
    }
    // Set before the size check, so the caller learns the type even with kRegMoreData.
    type = value->type;
    std::vector<std::uint8_t> narrow = NarrowData(*value);
    // The limit applies to the converted bytes, not the stored ones: a kRegSz value "abc" with its
    // NUL takes 8 bytes in the hive but 4 here, so a maxSize of 4 is enough.
    if (narrow.size() > maxSize) {
      return kRegMoreData;
    }
    data = std::move(narrow);
    return kRegOk;
  });
}

long RegistryKey::SetValueA(std::string_view name, std::uint32_t type, const void* data,
                            std::size_t size) {
  if (!open_) {
    return kRegInvalidHandle;
  }
  if (access_ == RegistryAccess::kRead) {
    return kRegAccessDenied;
  }
  // A null pointer is accepted only with size 0, which stores an empty value.
  if (data == nullptr && size > 0) {
    return kRegInvalidParam;
  }
  return Guarded([&]() -> long {
    HiveValue value;
    value.name = WideName(name);
    value.type = type;
    // The conversion is finished before ModifyHive starts, so running out of memory here leaves
    // the hive untouched.
    value.data = posix::StoredData(type, static_cast<const std::uint8_t*>(data), size);
    const auto path = KeyPath(path_);
    if (!path) {
      return kRegNotFound;
    }
    return posix::ModifyHive(root_, [&](Hive& hive, bool& changed) -> long {
      HiveKey* key = hive.FindKey(*path);
      if (key == nullptr) {
        return kRegNotFound;  // removed since it was opened
      }
      // Moves `value` out of the enclosing scope, so this callback can deliver it only once.
      Hive::SetValue(*key, std::move(value));
      changed = true;
      return kRegOk;
    });
  });
}

long RegistryKey::ValueCount(std::uint32_t& count) const {
  return ReadKey(open_, root_, path_, [&](const HiveKey& key) -> long {
    // On failure `count` keeps whatever the caller had in it.
    count = static_cast<std::uint32_t>(key.values.size());
    return kRegOk;
  });
}

long RegistryKey::EnumValueW(std::uint32_t index, std::u16string& name, std::uint32_t& type,
                             std::vector<std::uint8_t>& data) const {
  return ReadKey(open_, root_, path_, [&](const HiveKey& key) -> long {
    // The index refers to the hive as loaded by this call, so a value added or deleted between two
    // calls can shift the positions of an enumeration.
    if (index >= key.values.size()) {
      return kRegNoMoreItems;
    }
    const HiveValue& value = key.values[index];
    name = value.name;
    type = value.type;
    data = value.data;
    return kRegOk;
  });
}

long RegistryKey::QueryValueW(std::u16string_view name, std::uint32_t& type,
                              std::vector<std::uint8_t>& data, std::size_t maxSize) const {
  data.clear();
  return ReadKey(open_, root_, path_, [&](const HiveKey& key) -> long {
    // The name ends at its first NUL, as WideName does for ANSI names; without a NUL, find gives
    // npos and substr keeps it all.
    const HiveValue* value = Hive::FindValue(key, name.substr(0, name.find(u'\0')));
    if (value == nullptr) {
      return kRegNotFound;
    }
    type = value->type;
    // Counts stored bytes, unconverted: the 4 characters of "abc" with its NUL need a maxSize of 8
    // here.
    if (value->data.size() > maxSize) {
      return kRegMoreData;
    }
    data = value->data;
    return kRegOk;
  });
}

long RegistryKey::EnumValueA(std::uint32_t index, std::string& name, std::uint32_t& type,
                             std::vector<std::uint8_t>& data, std::size_t maxNameChars,
                             std::size_t maxDataBytes) const {
  name.clear();
  data.clear();
  return ReadKey(open_, root_, path_, [&](const HiveKey& key) -> long {
    if (index >= key.values.size()) {
      return kRegNoMoreItems;
    }
    const HiveValue& value = key.values[index];
    std::string narrowName = WideToAnsi(value.name);
    std::vector<std::uint8_t> narrowData = NarrowData(value);
    type = value.type;
    // Both results are built in locals and handed over only when both fit, so kRegMoreData returns
    // the type with an empty name and empty data. A name of exactly maxNameChars bytes fits; no
    // terminator is counted.
    if (narrowName.size() > maxNameChars || narrowData.size() > maxDataBytes) {
      return kRegMoreData;
    }
    name = std::move(narrowName);
    data = std::move(narrowData);
    return kRegOk;
  });
}

long RegistryKey::DeleteValue(std::string_view name) {
  if (!open_) {
    return kRegInvalidHandle;
  }
  if (access_ == RegistryAccess::kRead) {
    return kRegAccessDenied;
  }
  return Guarded([&]() -> long {
    const std::u16string wideName = WideName(name);
    const auto path = KeyPath(path_);
    if (!path) {
      return kRegNotFound;
    }
    return posix::ModifyHive(root_, [&](Hive& hive, bool& changed) -> long {
      HiveKey* key = hive.FindKey(*path);
      // A missing key and a missing value give the same code, and `changed` is not set for either.
      if (key == nullptr || !Hive::DeleteValue(*key, wideName)) {
        return kRegNotFound;
      }
      changed = true;
      return kRegOk;
    });
  });
}

}  // namespace platform

// Registry names, key paths and string data as the narrow (ANSI) functions see them, and as the
// hives keep them (UTF-16).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/hive.h"

namespace platform::posix {

// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ: the types whose data the narrow functions convert.
bool IsStringType(std::uint32_t type);

// An ANSI name as UTF-16; the system sees names as C strings, so a NUL ends it.
std::u16string WideName(std::string_view ansi);

// An ANSI key path below its root, normalized; nullopt when a name holds a control character,
// which the hive text could not keep.
std::optional<std::u16string> KeyPath(std::string_view subKey);

// Data given to SetValueA, as the hive keeps it: string types converted to UTF-16LE.
std::vector<std::uint8_t> StoredData(std::uint32_t type, const std::uint8_t* bytes,
                                     std::size_t size);

// Data as the narrow functions return it: string types converted to the ANSI code page.
std::vector<std::uint8_t> NarrowData(const HiveValue& value);

}  // namespace platform::posix

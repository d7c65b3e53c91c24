// The text form of a hive: the registry editor's export format ("Windows Registry Editor
// Version 5.00"), in UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/posix/hive.h"

namespace platform::posix {

struct HiveParseReport {
  bool headerFound = false;
  std::size_t skippedLines = 0;  // lines that could not be understood and were left out
};

// Reads a hive whose sections are named under `rootName` ("HKEY_LOCAL_MACHINE"). Never fails:
// whatever cannot be understood is left out line by line (see docs/platform.md), the rest is kept.
Hive ParseHive(std::string_view text, std::string_view rootName, HiveParseReport* report = nullptr);

// Writes the hive: the header, a blank line, then each key (the root only when it has values) as
// "[root\path]", its values, and a blank line. ParseHive reads it back to an equal hive.
std::string FormatHive(const Hive& hive, std::string_view rootName);

// True when a REG_SZ value's UTF-16LE data can be written as a quoted string: one terminating NUL
// and no other, no control character, no unpaired surrogate.
bool IsQuotableString(const std::vector<std::uint8_t>& data);

}  // namespace platform::posix

// Archive entry names: decoding, confinement below the base folder, and the names of the levels
// that a confined name leads through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The longest entry name an entry record holds, in UTF-16 units (a Windows path's 260 units less
// the terminator); longer names are cut.
inline constexpr std::size_t kMaxEntryNameUnits = 259;

// The stored (raw) name of an entry decoded as UTF-8 (invalid sequences become U+FFFD) and cut to
// kMaxEntryNameUnits, never between the two halves of a surrogate pair.
std::u16string DecodeEntryName(std::string_view raw);

// The entry name made safe for writing below the base folder. Repeatedly, until nothing changes: a
// leading drive prefix (any character followed by a colon) and leading slashes or backslashes are
// removed; when the rest holds a parent step (".." with a separator of either kind on both sides)
// everything up to and including the last one is dropped; a leading ".." followed by a separator
// is dropped. Never fails; the result may be empty.
std::u16string ConfineEntryName(std::u16string_view name);

// True when the entry name ends with a separator of either kind: the entry is a folder.
bool IsFolderEntryName(std::u16string_view name);

// The names of the levels below the base folder that a confined entry name leads to, in UTF-8,
// resolved as Windows resolves a path: both separators separate, empty names and "." are skipped,
// ".." goes up one level (never above the base), trailing dots and blanks of a name are dropped.
// Empty when the name leads to the base folder itself.
std::vector<std::string> EntryPathNames(std::u16string_view confinedName);

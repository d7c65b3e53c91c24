// What a written file takes from an entry's external attributes: the read-only attribute and, for
// archives made on Unix, the access bits. Nothing makes a link, a device or a special file.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/confined_folder.h"

// The system that made an archive entry (the high byte of "version made by").
inline constexpr std::uint8_t kMadeOnDos = 0;
inline constexpr std::uint8_t kMadeOnUnix = 3;

// The attributes for the file written from an entry made on `madeOn` with the external attributes
// `external` and the modification time `modifiedTime` (seconds since the epoch, if known).
// DOS-style attributes (every system but Unix, and Unix entries without a mode) give the
// read-only bit 0x01. A Unix mode gives its rwx bits and is read-only without the owner's write
// bit; a mode that is not a regular file's (a symbolic link, a device) gives a plain file with
// the default access, whose data are written as they are stored (for a link, its target text).
platform::ConfinedFileAttributes EntryAttributes(std::uint8_t madeOn, std::uint32_t external,
                                                 std::optional<std::int64_t> modifiedTime);

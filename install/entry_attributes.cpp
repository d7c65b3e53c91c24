// Mapping ZIP external attributes to the attributes of a written file.
#include "install/entry_attributes.h"

namespace {

constexpr std::uint32_t kDosReadOnly = 0x01;
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixRegularFile = 0100000;
constexpr std::uint32_t kUnixOwnerWrite = 0200;
constexpr std::uint32_t kUnixAccessBits = 0777;

}  // namespace

platform::ConfinedFileAttributes EntryAttributes(std::uint8_t madeOn, std::uint32_t external,
                                                 std::optional<std::int64_t> modifiedTime) {
  platform::ConfinedFileAttributes attributes;
  attributes.modifiedTime = modifiedTime;
  const std::uint32_t mode = external >> 16;
  if (madeOn != kMadeOnUnix || mode == 0) {
    attributes.readOnly = (external & kDosReadOnly) != 0;
    return attributes;
  }
  const std::uint32_t type = mode & kUnixTypeMask;
  if (type != 0 && type != kUnixRegularFile) {
    return attributes;  // a link or special file becomes a plain file with the default access
  }
  attributes.unixPermissions = mode & kUnixAccessBits;
  attributes.readOnly = (mode & kUnixOwnerWrite) == 0;
  return attributes;
}

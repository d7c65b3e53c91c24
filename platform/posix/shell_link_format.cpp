// Encoding link files: header, LinkInfo and narrow StringData, little-endian throughout.
//
// A link could also name its target through an item id list, but that encoding depends on the
// shell's private item formats; the link information block alone is what the shell needs to find
// a local target, and what other readers of the format show as the local path.
#include "platform/posix/shell_link_format.h"

#include <cstdint>

namespace platform::posix {
namespace {

constexpr std::uint32_t kHeaderSize = 0x4C;
// {00021401-0000-0000-C000-000000000046} in its stored byte order.
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

enum LinkFlags : std::uint32_t {
  kHasLinkInfo = 0x02,
  kHasName = 0x04,
  kHasRelativePath = 0x08,
  kHasWorkingDir = 0x10,
  kHasIconLocation = 0x40,
  // IsUnicode (0x80) stays clear: the texts are narrow, so the description keeps its bytes.
};

constexpr std::uint32_t kShowNormal = 1;  // SW_SHOWNORMAL
constexpr std::uint32_t kDriveFixed = 3;  // DRIVE_FIXED
constexpr std::uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr std::uint32_t kVolumeIdHeaderSize = 0x10;
constexpr std::size_t kMaxStringData = 0xFFFF;

void PutU16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

std::string CText(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

bool IsDriveAbsolute(const std::string& path) {
  const char drive = path.size() >= 3 ? path[0] : '\0';
  return ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) && path[1] == ':' &&
         path[2] == '\\';
}

// LinkInfo with a VolumeID (fixed drive, no label) and the local base path; no common suffix.
std::string LinkInfo(const std::string& localPath) {
  std::string volume;
  PutU32(volume, kVolumeIdHeaderSize + 1);
  PutU32(volume, kDriveFixed);
  PutU32(volume, 0);  // drive serial number: unknown
  PutU32(volume, kVolumeIdHeaderSize);
  volume.push_back('\0');  // empty volume label

  const auto volumeOffset = kLinkInfoHeaderSize;
  const auto basePathOffset = volumeOffset + static_cast<std::uint32_t>(volume.size());
  const auto suffixOffset = basePathOffset + static_cast<std::uint32_t>(localPath.size() + 1);
  const auto size = suffixOffset + 1;

  std::string info;
  PutU32(info, size);
  PutU32(info, kLinkInfoHeaderSize);
  PutU32(info, kVolumeIdAndLocalBasePath);
  PutU32(info, volumeOffset);
  PutU32(info, basePathOffset);
  PutU32(info, 0);  // no network location
  PutU32(info, suffixOffset);
  info += volume;
  info += localPath;
  info.push_back('\0');
  info.push_back('\0');  // empty common path suffix
  return info;
}

void PutStringData(std::string& out, const std::string& text) {
  PutU16(out, static_cast<std::uint16_t>(text.size()));
  out += text;
}

}  // namespace

std::optional<std::string> EncodeShellLink(const ShellLink& link) {
  const std::string target = CText(link.target);
  const std::string name = CText(link.description);
  const std::string workingFolder = CText(link.workingFolder);
  const std::string iconPath = CText(link.iconPath);
  const bool localTarget = IsDriveAbsolute(target);
  const std::string relativePath = localTarget ? std::string() : target;
  for (const std::string* text : {&target, &name, &workingFolder, &iconPath}) {
    if (text->size() > kMaxStringData) {
      return std::nullopt;
    }
  }

  std::uint32_t flags = 0;
  flags |= localTarget ? kHasLinkInfo : kHasRelativePath;
  flags |= name.empty() ? 0u : kHasName;
  flags |= workingFolder.empty() ? 0u : kHasWorkingDir;
  flags |= iconPath.empty() ? 0u : kHasIconLocation;

  std::string out;
  PutU32(out, kHeaderSize);
  out.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
  PutU32(out, flags);
  PutU32(out, 0);  // file attributes of the target: not recorded
  for (int time = 0; time < 3; ++time) {
    PutU32(out, 0);  // creation, access and write times: not set
    PutU32(out, 0);
  }
  PutU32(out, 0);  // target size: not recorded
  PutU32(out, static_cast<std::uint32_t>(link.iconIndex));
  PutU32(out, kShowNormal);
  PutU16(out, 0);  // no hot key
  PutU16(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);

  if (localTarget) {
    out += LinkInfo(target);
  }
  // StringData in the format's order: name, relative path, working folder, icon location.
  if (!name.empty()) {
    PutStringData(out, name);
  }
  if (!localTarget) {
    PutStringData(out, relativePath);
  }
  if (!workingFolder.empty()) {
    PutStringData(out, workingFolder);
  }
  if (!iconPath.empty()) {
    PutStringData(out, iconPath);
  }
  PutU32(out, 0);  // terminal block: no extra data
  return out;
}

}  // namespace platform::posix

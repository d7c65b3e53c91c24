// Icon images picked out of an .ico file, as the system picks them from an icon resource.
#include "toolkit/backend/win32/window_icon.h"

#include <cstring>

namespace toolkit::win32 {
namespace {

// The entries follow the 6-byte header back to back, so entry 2 starts at byte 6 + 2 * 16 = 38.
constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Little-endian, byte by byte, so p needs no alignment; the caller has checked that the bytes
// exist.
std::uint32_t Read16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}
std::uint32_t Read32(const std::uint8_t* p) {
  return Read16(p) | (Read16(p + 2) << 16);
}

HICON MakeIcon(std::span<const std::uint8_t> image, int width, int height) {
  if (image.empty() || image.size() > 0x7FFFFFFF)
    return nullptr;
  // 0x00030000: the icon format version every icon resource has.
  return ::CreateIconFromResourceEx(const_cast<PBYTE>(image.data()),
                                    static_cast<DWORD>(image.size()), TRUE, 0x00030000, width,
                                    height, LR_DEFAULTCOLOR);
}

}  // namespace

// A bare PNG is used whole; otherwise one directory entry is chosen and its bytes become the icon.
// Malformed input gives nullptr, and the caller destroys the icon.
HICON IconFromBytes(std::span<const std::uint8_t> bytes, int width, int height) {
  if (bytes.size() >= sizeof kPngSignature &&
      std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
    return MakeIcon(bytes, width, height);
  }
  if (bytes.size() < kDirectorySize || Read16(bytes.data()) != 0 || Read16(bytes.data() + 2) != 1)
    return nullptr;
  const std::size_t count = Read16(bytes.data() + 4);
  // Keeps every entry read below inside the buffer.
  if (count == 0 || bytes.size() < kDirectorySize + count * kEntrySize)
    return nullptr;
  std::size_t best = count;
  int best_score = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes.data() + kDirectorySize + i * kEntrySize;
    // One byte cannot hold 256, so 0 stands for it.
    const int side = entry[0] == 0 ? 256 : entry[0];
    const int bits = static_cast<int>(Read16(entry + 6));
    // Exactly the size asked for wins, then more colours; otherwise the larger image.
    const int score = (side == width && (entry[1] == 0 ? 256 : entry[1]) == height ? 1 << 20 : 0) +
                      side * 64 + bits;
    // Asked for 32x32, a 32-bit entry of that size scores 1048576 + 2048 + 32, a 256-pixel one
    // only 16384 + 32. On equal scores the earlier entry stays.
    if (score > best_score) {
      best_score = score;
      best = i;
    }
  }
  const std::uint8_t* entry = bytes.data() + kDirectorySize + best * kEntrySize;
  const std::size_t size = Read32(entry + 8);
  const std::size_t offset = Read32(entry + 12);
  // Compared by subtraction because offset + size could wrap where size_t has 32 bits; the first
  // test keeps the subtraction from going below zero.
  if (offset > bytes.size() || size > bytes.size() - offset)
    return nullptr;
  return MakeIcon(bytes.subspan(offset, size), width, height);
}

}  // namespace toolkit::win32

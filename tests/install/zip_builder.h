// Test helper: builds ZIP archives byte by byte, so entries can carry any raw name, method, flag,
// attribute or damage that a hostile or broken archive might.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_zip {

inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;
inline constexpr std::uint8_t kMadeOnDos = 0;
inline constexpr std::uint8_t kMadeOnUnix = 3;

struct Entry {
  std::string name;  // raw bytes as stored
  std::string data;  // uncompressed content
  std::uint16_t method = kDeflated;
  std::uint16_t flags = 0;  // bit 0: encrypted, bit 11: UTF-8 name
  std::uint8_t madeOn = kMadeOnDos;
  std::uint32_t externalAttributes = 0;
  std::uint16_t dosTime = 0x6000;  // 12:00:00
  std::uint16_t dosDate = 0x5A2F;  // 2025-01-15
  bool corruptCrc = false;         // store a CRC that does not match the data
};

// An entry made on Unix with `mode` (type and access bits) in its external attributes.
Entry UnixEntry(std::string name, std::string data, std::uint32_t mode);

// The whole archive: local headers and data, central directory, end record.
std::string BuildZip(const std::vector<Entry>& entries);

// Bytes that compress badly (a fixed pseudo-random sequence from `seed`).
std::string NoiseBytes(std::size_t size, std::uint32_t seed);

}  // namespace test_zip

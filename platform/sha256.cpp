// Sha256's hexadecimal form, the same on both systems; the digests are the system's (posix/,
// win32/).
#include "platform/sha256.h"

namespace platform {

std::string Sha256::FinishHex() {
  unsigned char digest[32];
  if (!Finish(digest)) {
    return "";
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (const unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

}  // namespace platform

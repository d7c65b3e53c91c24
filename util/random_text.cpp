// Random text from the alphabet of temporary package names.
#include "util/random_text.h"

#include <string_view>

#include "util/calendar_clock.h"
#include "util/lcg_random.h"

namespace {
// 63 characters: the digit 0 appears twice, so it comes out about twice as often as the others.
constexpr std::string_view kAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890";
}  // namespace

std::string RandomText(int length, std::uint32_t seed) {
  SeedRandom(seed);  // every call reseeds, also one that draws nothing
  if (length <= 0) {
    return {};
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    text.push_back(kAlphabet[static_cast<std::size_t>(NextRandom()) % kAlphabet.size()]);
  }
  return text;
}

std::string RandomText(int length) {
  const auto now = static_cast<std::uint64_t>(CalendarSeconds());
  return RandomText(length, static_cast<std::uint32_t>(now & 0xFFFFFFFFu));
}

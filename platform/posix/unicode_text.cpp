// UTF-8 <-> UTF-16 conversions with the replacement rules of code_page.h (U+FFFD for bad input).
#include <cstdint>

#include "platform/code_page.h"

namespace platform {
namespace {

// Both directions emit this for input they cannot decode, so neither reports a failure. It takes
// one UTF-16 unit, or three UTF-8 bytes (EF BF BD).
constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // The subtraction leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, giving
    // 0xD83D and 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Does not check `cp`: WideToUtf8 must replace unpaired surrogates before calling, or they would
// be encoded as three bytes.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// Each maximal invalid subpart becomes one U+FFFD (the Unicode standard's recommended practice),
// so overlong forms, surrogates and truncated sequences never pass through.
std::u16string Utf8ToWide(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since even a four-byte sequence yields only two units.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    int extra = 0;
    char32_t cp = 0;
    // Bounds for the second byte only; later bytes may be anything from 0x80 to 0xBF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    // C0 and C1 could only begin overlong forms, so they fall to the last branch with stray
    // continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
      // E0 80..9F would be overlong (below U+0800); ED A0..BF would be a surrogate.
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
      // F0 80..8F would be overlong, and F4 90 or more would pass U+10FFFF.
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool valid = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= utf8.size()) {
        valid = false;
        break;
      }
      const auto next = static_cast<std::uint8_t>(utf8[j]);
      const std::uint8_t min = k == 0 ? low : 0x80;
      const std::uint8_t max = k == 0 ? high : 0xBF;
      if (next < min || next > max) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    if (valid) {
      AppendCodePoint(out, cp);
    } else {
      out.push_back(kReplacement);
    }
    // After a failure `j` is at the offending byte, which is then read as a new lead: E2 82 41
    // gives U+FFFD and "A".
    i = j;
  }
  return out;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string out;
  // Three bytes per unit is the worst case; a surrogate pair needs four for two units.
  out.reserve(wide.size() * 3);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t unit = wide[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                          (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
      AppendUtf8(out, cp);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // Consumes just the unpaired unit, so the one after it is still converted.
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace platform

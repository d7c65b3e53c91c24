// UTF-8 helpers for text editing.
#include "toolkit/base/utf8.h"

#include <cstdint>

namespace toolkit {
namespace {

bool IsContinuation(unsigned char c) {
  // Continuation bytes have the form 10xxxxxx, that is 0x80 to 0xBF.
  return (c & 0xC0) == 0x80;
}

// Length of a valid sequence starting at text[i], or 0 when it is not valid UTF-8.
std::size_t ValidSequenceLength(std::string_view text, std::size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  std::size_t len = 0;
  std::uint32_t cp = 0;
  if (c < 0x80)
    return 1;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // This check comes before the loop, so a sequence cut off at the end of the text is rejected
  // without reading past it.
  if (i + len > text.size())
    return 0;
  for (std::size_t k = 1; k < len; ++k) {
    auto cc = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(cc))
      return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Smallest code point for each length, indexed by len. A smaller value is an overlong form: C0
  // 80 decodes to 0 with len 2, and 0 < 0x80 rejects it. Surrogates and values above 0x10FFFF fail
  // too.
  static const std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

}  // namespace

std::size_t NextCharBoundary(std::string_view text, std::size_t pos) {
  if (pos >= text.size())
    return text.size();
  ++pos;
  // Only continuation bytes are tested, not validity, so a stray run of them is crossed in one
  // step.
  while (pos < text.size() && IsContinuation(static_cast<unsigned char>(text[pos])))
    ++pos;
  return pos;
}

std::size_t PrevCharBoundary(std::string_view text, std::size_t pos) {
  if (pos == 0)
    return 0;
  if (pos > text.size())
    pos = text.size();
  --pos;
  while (pos > 0 && IsContinuation(static_cast<unsigned char>(text[pos])))
    --pos;
  return pos;
}

std::string CleanSingleLine(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = ValidSequenceLength(text, i);
    // Only the one bad byte is dropped and decoding restarts at the next, so in E2 41 the valid
    // "A" survives.
    if (len == 0) {
      ++i;
      continue;
    }
    auto c = static_cast<unsigned char>(text[i]);
    if (len == 1 && c == '\t') {
      out += ' ';
    } else if (len > 1 || (c >= 0x20 && c != 0x7F)) {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

}  // namespace toolkit

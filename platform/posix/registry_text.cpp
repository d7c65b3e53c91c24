// Conversions between the narrow registry functions' ANSI texts and the hives' UTF-16 texts.
#include "platform/posix/registry_text.h"

#include "platform/code_page.h"
#include "platform/registry.h"

namespace platform::posix {

bool IsStringType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

std::u16string WideName(std::string_view ansi) {
  // Without a NUL, find returns npos and substr keeps the whole name.
  return AnsiToWide(ansi.substr(0, ansi.find('\0')));
}

std::optional<std::u16string> KeyPath(std::string_view subKey) {
  const std::u16string path = NormalizeKeyPath(WideName(subKey));
  for (const char16_t c : path) {
    // Checked after normalization, on the text that is used for lookup. A NUL cannot get here,
    // since WideName already cut the text at it; a space (0x20) is allowed.
    if (c < 0x20) {
      return std::nullopt;
    }
  }
  return path;
}

std::vector<std::uint8_t> StoredData(std::uint32_t type, const std::uint8_t* bytes,
                                     std::size_t size) {
  // Returns before `bytes` is touched, because SetValueA lets a null pointer through when the size
  // is 0.
  if (size == 0) {
    return {};
  }
  if (!IsStringType(type)) {
    return std::vector<std::uint8_t>(bytes, bytes + size);
  }
  // Embedded and terminating NULs convert like any character, so they are kept.
  const std::u16string text =
      AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes), size));
  std::vector<std::uint8_t> stored;
  stored.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    // Low byte first: the unit 0x20AC is stored as AC 20.
    stored.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    stored.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return stored;
}

std::vector<std::uint8_t> NarrowData(const HiveValue& value) {
  if (!IsStringType(value.type)) {
    return value.data;
  }
  // Halving rounds down, so an odd last byte is dropped: 5 stored bytes give 2 units. This also
  // keeps the index 2 * i + 1 below within the data.
  std::u16string text(value.data.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(value.data[2 * i] | (value.data[2 * i + 1] << 8));
  }
  const std::string ansi = WideToAnsi(text);
  return std::vector<std::uint8_t>(ansi.begin(), ansi.end());
}

}  // namespace platform::posix

// Writing a hive in the registry editor's export format.
#include <cstdio>

#include "platform/code_page.h"
#include "platform/posix/hive_format.h"

namespace platform::posix {
namespace {

// Turns a hive in memory into the text of its file: a heading, then a bracketed section per key
// with its values beneath. AppendValue writes a value as quoted text, as a dword or as hex bytes.
// IsQuotableString guards the quoted form, so string data that would not survive as text goes out
// as hex. All output is appended to one string, and the hex wrapping measures offsets in it.
constexpr std::size_t kLineWidth = 80;  // hex data is wrapped as the registry editor wraps it

std::u16string FromUtf16Le(const std::vector<std::uint8_t>& data) {
  std::u16string text(data.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return text;
}

// Line breaks are escaped too, so a name can never end its line early.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// lineStart is the offset in out where the current line begins, so the value's name and prefix
// count towards the width.
void AppendHex(std::string& out, std::size_t lineStart, const std::vector<std::uint8_t>& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out.reserve(out.size() + data.size() * 3 + data.size() / 20 * 4);
  for (std::size_t i = 0; i < data.size(); ++i) {
    // A byte takes up to three characters, and one column stays free for the backslash. A
    // continuation line holds 25 bytes: 2 blanks + 25 * 3 = 77, and 77 + 3 exceeds 79.
    if (i > 0 && out.size() - lineStart + 3 > kLineWidth - 1) {
      out += "\\\n  ";
      lineStart = out.size() - 2;
    }
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0xF];
    if (i + 1 < data.size()) {
      out += ',';
    }
  }
}

void AppendValue(std::string& out, const HiveValue& value) {
  const std::size_t lineStart = out.size();
  out += value.name.empty() ? std::string("@") : Quote(WideToUtf8(value.name));
  out += '=';
  if (value.type == 1 && IsQuotableString(value.data)) {
    std::u16string text = FromUtf16Le(value.data);
    text.pop_back();  // the terminating NUL is implied by the quoted form
    out += Quote(WideToUtf8(text));
  } else if (value.type == 4 && value.data.size() == 4) {
    char number[16];
    // The bytes 01 02 00 00 give dword:00000201. The cast keeps a top byte of 0x80 or more from
    // overflowing int.
    const std::uint32_t dword = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                (static_cast<std::uint32_t>(value.data[3]) << 24);
    std::snprintf(number, sizeof number, "dword:%08x", dword);
    out += number;
  } else {
    char prefix[24];
    if (value.type == 3) {
      std::snprintf(prefix, sizeof prefix, "hex:");
    } else {
      // A string that cannot be quoted lands here as hex(1), a type 4 value of another size as
      // hex(4).
      std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    }
    out += prefix;
    AppendHex(out, lineStart, value.data);
  }
  out += '\n';
}

}  // namespace

bool IsQuotableString(const std::vector<std::uint8_t>& data) {
  if (data.size() < 2 || data.size() % 2 != 0) {
    return false;
  }
  const std::u16string text = FromUtf16Le(data);
  if (text.back() != u'\0') {
    return false;
  }
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x20 || c == 0x7F) {
      return false;
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
      // The low half must come before the final NUL, hence i + 2; a lone half has no UTF-8 form.
      if (i + 2 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        return false;
      }
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

std::string FormatHive(const Hive& hive, std::string_view rootName) {
  std::string out = "Windows Registry Editor Version 5.00\n\n";
  for (const auto& key : hive.Keys()) {
    // The root gets a section only for its own values; a subkey without values is still written,
    // or it would vanish.
    if (key.path.empty() && key.values.empty()) {
      continue;
    }
    out += '[';
    out += rootName;
    if (!key.path.empty()) {
      out += '\\';
      out += WideToUtf8(key.path);
    }
    out += "]\n";
    for (const auto& value : key.values) {
      AppendValue(out, value);
    }
    out += '\n';
  }
  return out;
}

}  // namespace platform::posix

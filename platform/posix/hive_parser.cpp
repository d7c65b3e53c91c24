// Reading a hive from the registry editor's export format. Tolerant by design: a line that
// cannot be understood is left out, and so are the values of a section that cannot be used.
#include <optional>

#include "platform/code_page.h"
#include "platform/posix/hive_format.h"

namespace platform::posix {
namespace {

// Turns exported registry text into a Hive, one line at a time. ParseHive takes trimmed lines from
// LineReader; a section line selects the current key, and the value lines below it are split into
// a name and data, which ParseData turns into a type and raw bytes. The small parsers report
// failure through an empty optional or false, and ParseHive then counts the line as skipped and
// goes on. A value reaches the hive only after its whole line has parsed, so a bad line leaves
// nothing half written.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::optional<std::uint32_t> ParseHexNumber(std::string_view digits, std::size_t maxDigits) {
  // Both callers allow 8 digits, which is what fits in 32 bits, so the sum below cannot overflow.
  // "1f" gives 1 * 16 + 15 = 31.
  if (digits.empty() || digits.size() > maxDigits) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (const char c : digits) {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return value;
}

// A quoted string at the start of `text`; `text` is left after the closing quote.
std::optional<std::string> ParseQuoted(std::string_view& text) {
  if (text.empty() || text[0] != '"') {
    return std::nullopt;
  }
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      // `text` moves forward on success alone; with no closing quote it stays as it was.
      text.remove_prefix(i + 1);
      return out;
    }
    // After a backslash, n and r become line breaks and any other character stands for itself, so
    // an escaped quote does not end the string.
    if (c == '\\' && i + 1 < text.size()) {
      c = text[++i];
      c = c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    out += c;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> ToUtf16Le(std::u16string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    // Low byte first whatever the machine's own byte order: 'A' (0x0041) becomes 41 00.
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// "01,ab, 2": bytes of one or two hex digits separated by commas. A list that ends in a comma was
// cut short and is refused.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view list) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(list.size() / 3 + 1);
  list = Trim(list);
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && (list[i] == ' ' || list[i] == '\t')) {
      ++i;
    }
    const int high = i < list.size() ? HexDigit(list[i]) : -1;
    if (high < 0) {
      return std::nullopt;
    }
    ++i;
    int value = high;
    if (i < list.size() && HexDigit(list[i]) >= 0) {
      value = value * 16 + HexDigit(list[i]);
      ++i;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
    while (i < list.size() && (list[i] == ' ' || list[i] == '\t')) {
      ++i;
    }
    if (i < list.size()) {
      // After a byte only a comma with something behind it may follow. "012" fails here because
      // its third digit is not a comma, and "01," because nothing comes after it.
      if (list[i] != ',' || i + 1 == list.size()) {
        return std::nullopt;
      }
      ++i;
    }
  }
  return bytes;
}

// The data after "=": a quoted string, dword:, hex: or hex(N):.
bool ParseData(std::string_view text, HiveValue& value) {
  text = Trim(text);
  if (!text.empty() && text[0] == '"') {
    const auto quoted = ParseQuoted(text);
    if (!quoted || !Trim(text).empty()) {
      return false;
    }
    value.type = 1;
    // The text form leaves out the terminating NUL, so it is added here: "A" is stored as 41 00 00
    // 00.
    value.data = ToUtf16Le(Utf8ToWide(*quoted) + u'\0');
    return true;
  }
  if (StartsWith(text, "dword:")) {
    const auto number = ParseHexNumber(Trim(text.substr(6)), 8);
    if (!number) {
      return false;
    }
    value.type = 4;
    // Lowest byte first: dword:0000002a is stored as 2a 00 00 00.
    value.data = {static_cast<std::uint8_t>(*number), static_cast<std::uint8_t>(*number >> 8),
                  static_cast<std::uint8_t>(*number >> 16),
                  static_cast<std::uint8_t>(*number >> 24)};
    return true;
  }
  std::optional<std::uint32_t> type;
  if (StartsWith(text, "hex:")) {
    type = 3;
    text.remove_prefix(4);
  } else if (StartsWith(text, "hex(")) {
    // The number in the brackets is hexadecimal, so hex(b): gives type 11. Without "):" or with
    // bad digits, `type` stays empty and the line is refused below.
    const std::size_t close = text.find("):");
    if (close != std::string_view::npos) {
      type = ParseHexNumber(text.substr(4, close - 4), 8);
      text.remove_prefix(close + 2);
    }
  }
  if (!type) {
    return false;
  }
  auto bytes = ParseHexBytes(text);
  if (!bytes) {
    return false;
  }
  value.type = *type;
  value.data = std::move(*bytes);
  return true;
}

class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  bool Next(std::string_view& line) {
    // A line break at the very end does not produce an extra empty line: after "a\n" `pos_` equals
    // the size and reading stops. The test for 0 lets an empty text yield one empty line.
    if (pos_ > text_.size() || (pos_ == text_.size() && pos_ != 0)) {
      return false;
    }
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) {
      end = text_.size();
    }
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

Hive ParseHive(std::string_view text, std::string_view rootName, HiveParseReport* report) {
  HiveParseReport local;
  HiveParseReport& result = report != nullptr ? *report : local;
  // Clears whatever the caller's report held, so the counts are those of this call.
  result = HiveParseReport{};
  // A UTF-8 byte order mark would otherwise stick to the first line and keep it from matching the
  // header.
  if (StartsWith(text, "\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  const std::u16string root = Utf8ToWide(rootName);
  Hive hive;
  HiveKey* current = nullptr;
  bool first = true;
  LineReader reader(text);
  std::string_view raw;
  while (reader.Next(raw)) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == ';') {
      continue;
    }
    // Only the first line that is neither blank nor a comment can be the header. If it is
    // something else, it goes on to be read as an ordinary line, so a text without a header still
    // loads.
    if (first) {
      first = false;
      if (line == "Windows Registry Editor Version 5.00" || line == "REGEDIT4") {
        result.headerFound = true;
        continue;
      }
    }
    if (line[0] == '[') {
      current = nullptr;
      // The last bracket counts, so a key name may itself contain ']'. Anything after that bracket
      // makes the section unusable.
      const std::size_t close = line.rfind(']');
      const std::u16string path =
          Utf8ToWide(close == std::string_view::npos ? "" : line.substr(1, close - 1));
      const std::size_t slash = path.find(u'\\');
      if (close != line.size() - 1 || !NamesEqual(path.substr(0, slash), root)) {
        ++result.skippedLines;  // a deleted, foreign or broken section: its values go nowhere
        continue;
      }
      // Creating a key can move the others in memory, so `current` is taken afresh for each
      // section and is not kept across one. A section that appears twice leads to the same key,
      // and its values are merged.
      current = &hive.CreateKey(
          NormalizeKeyPath(slash == std::u16string::npos ? u"" : path.substr(slash + 1)));
      continue;
    }
    // A value line; hex data may go on over lines that end with a backslash.
    std::string joined(line);
    while (!joined.empty() && joined.back() == '\\' && joined.find("=hex") != std::string::npos &&
           reader.Next(raw)) {
      joined.pop_back();
      joined += Trim(raw);
    }
    std::string_view rest = joined;
    HiveValue value;
    bool ok = current != nullptr;
    // '@' stands for the unnamed value, so `value.name` stays empty.
    if (ok && rest[0] == '@') {
      rest.remove_prefix(1);
    } else if (ok) {
      const auto name = ParseQuoted(rest);
      ok = name.has_value();
      value.name = ok ? Utf8ToWide(*name) : u"";
    }
    rest = Trim(rest);
    ok = ok && !rest.empty() && rest[0] == '=' && ParseData(rest.substr(1), value);
    if (!ok) {
      ++result.skippedLines;
      continue;
    }
    // If a name comes twice in a key, the later data wins but keeps the place and spelling of the
    // first.
    Hive::SetValue(*current, std::move(value));
  }
  return hive;
}

}  // namespace platform::posix

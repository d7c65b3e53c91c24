// Parsers for the value notations of layout attributes.
#include "toolkit/markup/attribute_values.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace toolkit {
namespace {

// Turns attribute text into numbers, booleans, rectangles, sizes and colours, refusing the whole
// value when one piece is malformed. ParseRect and ParseSize split on commas through ParseIntList,
// which hands each piece to ParseInt, so trimming and the range limit apply to each number. No
// state is kept, and Trim returns a view into the caller's text, not a copy.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
    s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
    s.remove_suffix(1);
  return s;
}

std::optional<std::vector<int>> ParseIntList(std::string_view text) {
  std::vector<int> values;
  while (true) {
    size_t comma = text.find(',');
    // For the last piece comma is npos, and substr then takes the rest. An empty piece fails in
    // ParseInt, so "1,,2" and "1,2," are refused.
    std::optional<int> v = ParseInt(text.substr(0, comma));
    if (!v)
      return std::nullopt;
    values.push_back(*v);
    if (comma == std::string_view::npos)
      break;
    text.remove_prefix(comma + 1);
  }
  return values;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  // from_chars takes a minus sign but no plus, so one leading plus is dropped first.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must end exactly at the end of the text, or "12px" would read as 12.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  if (value < -kMaxAttributeNumber || value > kMaxAttributeNumber)
    return std::nullopt;
  return value;
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, "true"))
    return true;
  if (EqualsIgnoreCase(text, "false"))
    return false;
  return std::nullopt;
}

std::optional<Rect> ParseRect(std::string_view text) {
  auto values = ParseIntList(text);
  if (!values)
    return std::nullopt;
  const std::vector<int>& v = *values;
  if (v.size() == 4)
    return Rect{v[0], v[1], v[2], v[3]};
  if (v.size() == 2)
    return Rect{v[0], v[1], v[0], v[1]};
  return std::nullopt;
}

std::optional<Size> ParseSize(std::string_view text) {
  auto values = ParseIntList(text);
  if (!values || values->size() != 2)
    return std::nullopt;
  return Size{(*values)[0], (*values)[1]};
}

std::optional<Color> ParseColor(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '#') {
    text.remove_prefix(1);
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  }
  // Eight hex digits fill the 32 bits exactly.
  if (text.empty() || text.size() > 8)
    return std::nullopt;
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  // The digit count, not the value, decides the alpha: "FF0000" becomes 0xFFFF0000, while
  // "00FF0000" keeps alpha 0 and draws nothing.
  if (text.size() <= 6)
    value |= 0xFF000000u;
  return value;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast matters because tolower is undefined for negative char values other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace toolkit

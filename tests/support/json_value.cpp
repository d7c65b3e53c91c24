// The test support's JSON over nlohmann-json, with the services' byte texts (Latin-1 escapes).
#include "tests/support/json_value.h"

namespace test_support {
namespace {

constexpr int kMaxDepth = 64;

}  // namespace

std::optional<Json> ParseJson(std::string_view text) {
  bool tooDeep = false;
  Json value = Json::parse(
      text.begin(), text.end(),
      [&tooDeep](int depth, Json::parse_event_t, const Json&) {
        tooDeep = tooDeep || depth > kMaxDepth;
        return true;
      },
      /*allow_exceptions=*/false);
  if (value.is_discarded() || tooDeep) {
    return std::nullopt;
  }
  return value;
}

std::string JsonBytes(const Json& value) {
  if (!value.is_string()) {
    return "";
  }
  // nlohmann-json keeps texts as UTF-8; a character below U+0100 (two bytes, lead 0xC2 or 0xC3)
  // stands for the one byte the services escaped.
  const std::string& utf8 = value.get_ref<const std::string&>();
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[++i]);
      bytes += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
    } else {
      bytes += utf8[i];
    }
  }
  return bytes;
}

std::string JsonText(const Json& object, std::string_view key) {
  if (!object.is_object()) {
    return "";
  }
  const auto member = object.find(key);
  return member == object.end() ? "" : JsonBytes(*member);
}

int JsonInt(const Json& object, std::string_view key, int fallback) {
  if (!object.is_object()) {
    return fallback;
  }
  const auto member = object.find(key);
  return member == object.end() || !member->is_number() ? fallback : member->get<int>();
}

std::string JsonQuote(std::string_view bytes) {
  std::string latin1;  // each byte as the character of its Latin-1 code
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      latin1 += c;
    } else {
      latin1 += static_cast<char>(0xC0 | (u >> 6));
      latin1 += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return Json(latin1).dump(-1, ' ', /*ensure_ascii=*/true);
}

}  // namespace test_support

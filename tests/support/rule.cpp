// Renders a Rule as the services' config JSON.
#include "tests/support/rule.h"

#include "tests/support/json_value.h"

namespace test_support {
namespace {

// The setters render their value to JSON text at once and store it by member name through Set, and
// ToJson joins the stored pieces into one object. Response headers are kept in a list of their
// own, since they may repeat and their order counts. A body is stored as text or as base64,
// depending on IsPrintableAscii, which accepts 0x20 to 0x7E, tab and line breaks.
bool IsPrintableAscii(const std::string& bytes) {
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x7F || (u < 0x20 && c != '\n' && c != '\r' && c != '\t')) {
      return false;
    }
  }
  return true;
}

// Three bytes become four digits of 6 bits each: "Man" is 77, 97, 110, which splits into 19, 22,
// 5, 46 and gives "TWFu". The casts to unsigned char keep bytes from 0x80 up from being
// sign-extended into the other bits.
std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[n >> 18];
    out += kDigits[(n >> 12) & 63];
    out += kDigits[(n >> 6) & 63];
    out += kDigits[n & 63];
  }
  // One or two bytes remain here, and '=' fills the group up to four: "Ma" gives "TWE=" and "M"
  // gives "TQ==".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) {
      n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    }
    out += kDigits[n >> 18];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

// `json` must already be valid JSON, as ToJson copies it unchanged. Setting a name again replaces
// the value but keeps its first position.
void Rule::Set(const std::string& name, std::string json) {
  for (auto& [key, value] : members_) {
    if (key == name) {
      value = std::move(json);
      return;
    }
  }
  members_.emplace_back(name, std::move(json));
}

Rule& Rule::Status(int code) {
  Set("status", std::to_string(code));
  return *this;
}

// The three sources have different member names, so Set alone would leave the old one beside the
// new one.
void Rule::ClearBody() {
  std::erase_if(members_, [](const auto& member) {
    return member.first == "body" || member.first == "body_b64" || member.first == "body_file";
  });
}

Rule& Rule::Body(std::string bytes) {
  ClearBody();
  // Printable text stays readable in the config file; other bytes travel as base64.
  if (IsPrintableAscii(bytes)) {
    Set("body", JsonQuote(bytes));
  } else {
    Set("body_b64", JsonQuote(Base64(bytes)));
  }
  return *this;
}

Rule& Rule::BodyFile(std::string path) {
  ClearBody();
  Set("body_file", JsonQuote(path));
  return *this;
}

// Appends and never replaces, so the same name given twice appears twice.
Rule& Rule::Header(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
  return *this;
}

Rule& Rule::NoContentLength() {
  Set("no_content_length", "true");
  return *this;
}

Rule& Rule::Redirect(std::string location) {
  Set("redirect", JsonQuote(location));
  return *this;
}

Rule& Rule::Stall() {
  Set("stall", "true");
  return *this;
}

Rule& Rule::DropAfter(long long bytes) {
  Set("drop_after", std::to_string(bytes));
  return *this;
}

// Slow(1000, 20) is stored as {"chunk": 1000, "delay_ms": 20}.
Rule& Rule::Slow(int chunk, int delay_ms) {
  Set("slow",
      "{\"chunk\": " + std::to_string(chunk) + ", \"delay_ms\": " + std::to_string(delay_ms) + "}");
  return *this;
}

// Offsets are written in the order given, without sorting: Hold({10, 200}, "go") gives {"at": [10,
// 200], "release": "go"}.
Rule& Rule::Hold(const std::vector<long long>& at, std::string release) {
  std::string offsets;
  for (long long offset : at) {
    offsets += (offsets.empty() ? "" : ", ") + std::to_string(offset);
  }
  Set("hold", "{\"at\": [" + offsets + "], \"release\": " + JsonQuote(release) + "}");
  return *this;
}

Rule& Rule::Close() {
  Set("close", "true");
  return *this;
}

Rule& Rule::Wait(int delay_ms) {
  Set("wait_ms", std::to_string(delay_ms));
  return *this;
}

// Both values are written out, so a later call can undo an earlier one.
Rule& Rule::Ranges(bool served) {
  Set("ranges", served ? "true" : "false");
  return *this;
}

Rule& Rule::Validator(std::string kind) {
  Set("validator", JsonQuote(kind));
  return *this;
}

// Rule().Status(200).Header("A", "b") gives {"status": 200, "headers": [["A", "b"]]}, and a rule
// with nothing set gives {}. Headers are an array of pairs because an object could not hold
// repeated names reliably.
std::string Rule::ToJson() const {
  std::string out = "{";
  // The separator is empty until the first member is written, so headers without other members get
  // no leading comma.
  const char* sep = "";
  for (const auto& [name, json] : members_) {
    out += sep + JsonQuote(name) + ": " + json;
    sep = ", ";
  }
  if (!headers_.empty()) {
    out += sep;
    out += "\"headers\": [";
    const char* hsep = "";
    for (const auto& [name, value] : headers_) {
      out += hsep;
      out += "[" + JsonQuote(name) + ", " + JsonQuote(value) + "]";
      hsep = ", ";
    }
    out += "]";
  }
  out += "}";
  return out;
}

}  // namespace test_support

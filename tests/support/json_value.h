// A small JSON reader and string quoting for the files the test support exchanges with the
// loopback maker services (ready file, request record, behaviour config).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// One parsed JSON value. Strings hold bytes: a \u escape below U+0100 becomes that one byte (the
// services write Latin-1 texts, one character per byte on the wire), others become UTF-8.
struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };

  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> array;
  std::vector<std::pair<std::string, JsonValue>> object;  // in file order

  // The member named key of an object; nullptr when absent or when this is no object.
  const JsonValue* Find(std::string_view key) const;
  // The member's text; empty when absent or not a string.
  std::string Text(std::string_view key) const;
  // The member's number as an int; fallback when absent or not a number.
  int Int(std::string_view key, int fallback = 0) const;
};

// Parses one JSON text (surrounding blanks allowed); nullopt when it is malformed or nested
// deeper than 64 levels.
std::optional<JsonValue> ParseJson(std::string_view text);

// A JSON string literal (with the quotes) for the given bytes. Bytes 0x80-0xFF become \u0080-\u00FF
// (Latin-1), matching how the services read header texts.
std::string JsonQuote(std::string_view bytes);

}  // namespace test_support

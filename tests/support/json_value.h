// JSON for the files the test support exchanges with the loopback maker services (ready file,
// request record, behaviour config), read and written with nlohmann-json. Texts are bytes: the
// services write each byte above 0x7F as a \u00XX escape (Latin-1, one character per byte on the
// wire), and so does JsonQuote.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

using Json = nlohmann::json;

// Parses one JSON text (surrounding blanks allowed); nullopt when it is malformed or nested
// deeper than 64 levels.
std::optional<Json> ParseJson(std::string_view text);

// The bytes of a string value: characters below U+0100 become one byte each (Latin-1), others
// stay UTF-8. Empty for a value that is no string.
std::string JsonBytes(const Json& value);

// The bytes of the member `key` of an object; empty when absent or not a string.
std::string JsonText(const Json& object, std::string_view key);

// The member `key` of an object as an int; `fallback` when absent or not a number.
int JsonInt(const Json& object, std::string_view key, int fallback = 0);

// A JSON string literal (with the quotes) for the given bytes. Bytes 0x80-0xFF become \u0080-\u00FF
// (Latin-1), matching how the services read header texts.
std::string JsonQuote(std::string_view bytes);

}  // namespace test_support

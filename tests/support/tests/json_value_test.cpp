// The support library's JSON: the services' byte texts over nlohmann-json, and the quoting.
#include "tests/support/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {
namespace {

// Checks how JSON text becomes C++ values and how raw bytes survive the trip through JSON text and
// back. ParseJson yields an empty optional for text it refuses, so the tests check has_value()
// before reading where refusal is possible, and JsonText, JsonInt and JsonBytes then read from the
// parsed value.
TEST(JsonValueTest, ReadsTheRecordShape) {
  auto v = ParseJson(
      R"({"method": "POST", "n": 12, "ok": true, "none": null,
          "headers": [["Host", "a"], ["X", "b\"c"]], "body": "caf\u00e9\n"})");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(JsonText(*v, "method"), "POST");
  EXPECT_EQ(JsonInt(*v, "n"), 12);
  EXPECT_EQ(JsonInt(*v, "missing", 7), 7);
  EXPECT_TRUE(v->at("ok").get<bool>());
  EXPECT_TRUE(v->at("none").is_null());
  ASSERT_EQ(v->at("headers").size(), 2u);
  EXPECT_EQ(JsonBytes(v->at("headers")[1][1]), "b\"c");
  // \u escapes below U+0100 are single bytes (Latin-1).
  EXPECT_EQ(JsonText(*v, "body"), "caf\xe9\n");
}

TEST(JsonValueTest, EscapesAboveLatin1BecomeUtf8) {
  // U+2026 is above U+00FF, so it comes out as three UTF-8 bytes, not one.
  EXPECT_EQ(JsonBytes(*ParseJson(R"("\u2026")")), "\xe2\x80\xa6");
  // The surrogate pair joins into the single code point U+1F600, which takes four bytes.
  EXPECT_EQ(JsonBytes(*ParseJson(R"("\ud83d\ude00")")), "\xf0\x9f\x98\x80");
}

TEST(JsonValueTest, RejectsMalformedText) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "\"open", "tru", "{\"a\":1} x",
                          "\"bad\\q\"", "\"\\u12\"", "[\"a\nb\"]"}) {
    EXPECT_FALSE(ParseJson(bad).has_value()) << bad;
  }
  // Well formed but refused for its depth: 100 nested arrays are too many, 10 are fine.
  EXPECT_FALSE(ParseJson(std::string(100, '[') + std::string(100, ']')).has_value());
  EXPECT_TRUE(ParseJson(std::string(10, '[') + std::string(10, ']')).has_value());
}

TEST(JsonValueTest, QuoteRoundTripsEveryByte) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes += static_cast<char>(i);
  }
  auto v = ParseJson(JsonQuote(bytes));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(JsonBytes(*v), bytes);
}

}  // namespace
}  // namespace test_support

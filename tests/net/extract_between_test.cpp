// The marker scanner that reads the services' answers.
#include "net/extract_between.h"

#include <gtest/gtest.h>

namespace {

TEST(ExtractBetween, Table) {
  struct Case {
    std::string text, begin, end, expected;
  };
  const Case cases[] = {
      {R"({"code":0,"durl":"x"})", R"({"code":)", ",", "0"},
      {R"({"code":0})", R"({"code":)", ",", ""},               // no end marker after begin
      {R"({"code":,"x":1})", R"({"code":)", ",", ""},          // end right after begin
      {R"({"code": 0,"x":1})", R"({"code":)", ",", " 0"},      // blank kept
      {R"({"code":"0","x":1})", R"({"code":)", ",", "\"0\""},  // quotes kept
      {R"(x,{"code":12,)", R"({"code":)", ",", "12"},          // end searched after begin only
      {"no marker here", "<", ">", ""},
      {"", "a", "b", ""},
      {"<a><b>", "<", ">", "a"},  // first occurrences win
      {R"("durl":"https:\/\/h\/p")", R"("durl":")", "\"", R"(https:\/\/h\/p)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractBetween(c.text, c.begin, c.end), c.expected) << c.text;
  }
}

TEST(ExtractBetween, TextEndsAtFirstNul) {
  const std::string text = std::string("{\"code\":0") + '\0' + ",tail";
  EXPECT_EQ(ExtractBetween(text, "{\"code\":", ","), "");
  const std::string hidden = std::string("abc") + '\0' + "<x>";
  EXPECT_EQ(ExtractBetween(hidden, "<", ">"), "");
}

}  // namespace

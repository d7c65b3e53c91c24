// ANSI code page conversions: Windows-1252 by default (holes, "?"), a 936 system root, UTF-8.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/code_page.h"
#include "platform/posix/system_root.h"
#include "tests/support/system_root_fixture.h"

namespace {

using namespace std::string_literals;

// Checks conversions between ANSI bytes, UTF-8 and UTF-16 against tables of expected pairs. ANSI
// tests run on the fixture's system root: a test that needs another code page writes the root's
// codepage file and then resets the system root state, so the next conversion goes by the new
// text. The UTF-8 tests need no root and therefore use no fixture.
class CodePageTest : public SystemRootFixture {
 protected:
  // Names the code page of the fresh root before anything reads it.
  void UseCodePage(const std::string& text) {
    std::ofstream(Root() + "/codepage") << text;
    // The reset must follow the write. The fallback test names four code pages in turn in one root
    // and converts after each, so without it a later text could be judged by an earlier one.
    platform::posix::ResetSystemRootForTesting();
  }
};

struct AnsiCase {
  std::string ansi;
  std::u16string wide;
};

TEST_F(CodePageTest, Windows1252IsTheDefault) {
  EXPECT_EQ(platform::AnsiCodePage(), 1252u);
}

TEST_F(CodePageTest, Windows1252ToWide) {
  // The s suffix keeps what follows an embedded NUL; a plain literal would end at it.
  const AnsiCase cases[] = {
      {"abc", u"abc"},
      {"caf\xe9", u"caf\u00e9"},
      {"\x80", u"\u20ac"},
      {"\x9f", u"\u0178"},
      {"\x81\x8d\x8f\x90\x9d", u"\u0081\u008d\u008f\u0090\u009d"},  // the five holes
      {"a\0b"s, u"a\0b"s},
      {"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::AnsiToWide(c.ansi), c.wide) << c.ansi;
  }
}

TEST_F(CodePageTest, WideToWindows1252) {
  // Here wide is the input and ansi the expected output. U+1F600 is two UTF-16 units, hence two
  // question marks.
  const AnsiCase cases[] = {
      {"caf\xe9", u"caf\u00e9"},
      {"\x80", u"\u20ac"},
      {"\x81\x8d\x8f\x90\x9d", u"\u0081\u008d\u008f\u0090\u009d"},
      {"?", u"\u4e2d"},       // not in the code page
      {"a?b", u"a\u0100b"},   // no best fit either
      {"??", u"\U0001F600"},  // one "?" per UTF-16 unit
      {"?x", u"\xd800x"s},    // unpaired surrogates
      {"x?", u"x\xdc00"s},
      {"a\0b"s, u"a\0b"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::WideToAnsi(c.wide), c.ansi) << c.ansi;
  }
}

TEST_F(CodePageTest, EveryWindows1252ByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  // One unit per byte, and all of them distinct, or the way back could not restore the 256 bytes.
  const std::u16string wide = platform::AnsiToWide(all);
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(platform::WideToAnsi(wide), all);
}

TEST_F(CodePageTest, RootNamesCodePage936) {
  UseCodePage("936\n");
  EXPECT_EQ(platform::AnsiCodePage(), 936u);
  const AnsiCase cases[] = {
      {"\xc3\xe8\xca\xf6", u"\u63cf\u8ff0"},  // the word for "description"
      {"abc", u"abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::AnsiToWide(c.ansi), c.wide);
    EXPECT_EQ(platform::WideToAnsi(c.wide), c.ansi);
  }
  EXPECT_EQ(platform::WideToAnsi(u"\u0e01"), "?");  // Thai is not in 936
  EXPECT_EQ(platform::AnsiToWide("a\xc3"), u"a?");  // a lead byte without its trail byte
}

TEST_F(CodePageTest, UnknownOrBrokenCodePageFallsBackTo1252) {
  // 12345 is a number without a usable code page, and 70000 does not fit in 16 bits.
  for (const char* text : {"12345", "not a number", "0", "70000"}) {
    UseCodePage(text);
    EXPECT_EQ(platform::AnsiCodePage(), 1252u) << text;
    // Shows that the conversion itself falls back, not just the reported number: in 936 this byte
    // would be a lead byte without its trail.
    EXPECT_EQ(platform::AnsiToWide("\xe9"), u"\u00e9") << text;
  }
}

TEST(Utf8Test, Utf8ToWide) {
  const struct {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"caf\xc3\xa9", u"caf\u00e9"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      {"\xff", u"\ufffd"},
      {"a\xe2\x82"
       "b",
       u"a\ufffdb"},                                      // truncated sequence: one replacement
      {"\xc0\xaf", u"\ufffd\ufffd"},                      // overlong
      {"\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},            // an encoded surrogate
      {"\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},  // above U+10FFFF
      {"\xc3", u"\ufffd"},
      {"a\0b"s, u"a\0b"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Utf8ToWide(c.utf8), c.wide) << c.utf8;
  }
}

TEST(Utf8Test, WideToUtf8) {
  // The literals are split before "a" because a hex escape would otherwise take the letter as
  // another digit.
  const struct {
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {u"caf\u00e9", "caf\xc3\xa9"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      {u"\u20ac", "\xe2\x82\xac"},
      {u"\xd800"
       "a"s,
       "\xef\xbf\xbd"
       "a"},
      {u"\xdc00"s, "\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::WideToUtf8(c.wide), c.utf8);
  }
}

}  // namespace

// The hive text format: every type written and read back, the exact text, malformed input.
#include "platform/posix/hive_format.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::literals;
using platform::posix::FormatHive;
using platform::posix::Hive;
using platform::posix::HiveParseReport;
using platform::posix::HiveValue;
using platform::posix::ParseHive;

// Checks that a hive survives being written as text and read back, that the text has an exact
// form, and that damaged text is read as far as possible. Hives are built by creating a key and
// setting values on it, each a name, a type number and raw bytes, which the two byte helpers here
// produce. FormatHive turns the hive into text below a root name, and ParseHive takes that text
// with the same root name and reports the lines it skipped. The comparison helper checks both
// hives key by key.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (const int v : values) {
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

// Low byte first: U+20AC becomes ac 20. No terminator is added, so a caller that wants one puts \0
// in the text, and the sv suffix makes it count.
std::vector<std::uint8_t> Utf16(std::u16string_view text) {
  std::vector<std::uint8_t> out;
  for (const char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

// Compares by position, so the order of keys and values must match as well as their content. A
// failed size check returns from this helper at once, before an index could run past the shorter
// list.
void ExpectSameHive(const Hive& a, const Hive& b) {
  ASSERT_EQ(a.Keys().size(), b.Keys().size());
  for (std::size_t k = 0; k < a.Keys().size(); ++k) {
    const auto& ka = a.Keys()[k];
    const auto& kb = b.Keys()[k];
    EXPECT_EQ(ka.path, kb.path);
    ASSERT_EQ(ka.values.size(), kb.values.size());
    for (std::size_t v = 0; v < ka.values.size(); ++v) {
      EXPECT_EQ(ka.values[v].name, kb.values[v].name);
      EXPECT_EQ(ka.values[v].type, kb.values[v].type);
      EXPECT_EQ(ka.values[v].data, kb.values[v].data) << "value " << v;
    }
  }
}

TEST(HiveFormatTest, WritesTheRegistryEditorFormat) {
  Hive hive;
  // Creates the parent too, which is why Software gets a section of its own in the text, without
  // values.
  auto& key = hive.CreateKey(u"Software\\Tessaron");
  // A type 1 value ending in a NUL is written as a quoted string without that NUL. The unnamed
  // value is written as @.
  Hive::SetValue(key, {u"", 1, Utf16(u"C:\\Program Files (x86)\0"sv)});
  Hive::SetValue(key, {u"Say \"hi\"", 1, Utf16(u"caf\u00e9 \"q\" \\\0"sv)});
  // The bytes are in little-endian order, so 2a 00 00 00 is written as dword:0000002a.
  Hive::SetValue(key, {u"Count", 4, Bytes({0x2a, 0, 0, 0})});
  Hive::SetValue(key, {u"Blob", 3, Bytes({1, 0xab})});
  // Without the final NUL the quoted form would read back with one added, so the bytes are written
  // as hex(1) instead.
  Hive::SetValue(key, {u"NoNul", 1, Utf16(u"ab"sv)});
  Hive::SetValue(key, {u"Path", 2, Utf16(u"%T%\0"sv)});
  // The number in brackets is the type in hexadecimal: 11 becomes b.
  Hive::SetValue(key, {u"Big", 11, Bytes({1, 2, 3, 4, 5, 6, 7, 8})});
  Hive::SetValue(key, {u"Nothing", 0, {}});
  Hive::SetValue(key, {u"Line\nBreak", 7, Utf16(u"a\0b\0\0"sv)});
  EXPECT_EQ(FormatHive(hive, "HKEY_LOCAL_MACHINE"),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Tessaron]\n"
            "@=\"C:\\\\Program Files (x86)\"\n"
            "\"Say \\\"hi\\\"\"=\"caf\xc3\xa9 \\\"q\\\" \\\\\"\n"
            "\"Count\"=dword:0000002a\n"
            "\"Blob\"=hex:01,ab\n"
            "\"NoNul\"=hex(1):61,00,62,00\n"
            "\"Path\"=hex(2):25,00,54,00,25,00,00,00\n"
            "\"Big\"=hex(b):01,02,03,04,05,06,07,08\n"
            "\"Nothing\"=hex(0):\n"
            "\"Line\\nBreak\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
            "\n");
}

TEST(HiveFormatTest, EveryValueRoundTrips) {
  Hive hive;
  // The empty path is the root itself, which can hold values like any other key.
  Hive::SetValue(hive.CreateKey(u""), {u"root value", 1, Utf16(u"r\0"sv)});
  // The bracket inside the name must not be taken for the end of the section when the text is
  // read.
  auto& key = hive.CreateKey(u"A\\B]x\\C");
  std::vector<std::uint8_t> large(1000);
  for (std::size_t i = 0; i < large.size(); ++i) {
    // Multiplying by 7 modulo 256 passes through all byte values, so 1000 bytes cover each of
    // them.
    large[i] = static_cast<std::uint8_t>(i * 7);
  }
  // Many rows hold data that does not fit the usual form of its type: a string without data, with
  // an odd number of bytes, with a NUL inside or half a surrogate pair, and a dword of three
  // bytes. The type and the exact bytes must still come back. Where a NUL stands inside the text,
  // an explicit length keeps what follows it.
  const HiveValue values[] = {
      {u"", 1, Utf16(u"unnamed\0"sv)},
      {u"sz", 1, Utf16(u"text\0"sv)},
      {u"sz empty", 1, Utf16(std::u16string(1, u'\0'))},
      {u"sz no data", 1, {}},
      {u"sz embedded nul", 1, Utf16(std::u16string(u"a\0b\0", 4))},
      {u"sz newline", 1, Utf16(std::u16string(u"a\r\nb\0", 5))},
      {u"sz lone surrogate", 1, Utf16(std::u16string(u"a\xd800\0", 3))},
      {u"sz odd size", 1, Bytes({0x61})},
      {u"sz emoji \U0001F600", 1, Utf16(std::u16string(u"\U0001F600\0", 3))},
      {u"expand", 2, Utf16(u"%TEMP%\0"sv)},
      {u"multi", 7, Utf16(std::u16string(u"a\0bc\0\0", 6))},
      {u"binary", 3, large},
      {u"binary empty", 3, {}},
      {u"dword", 4, Bytes({0xff, 0xfe, 0xfd, 0xfc})},
      {u"dword short", 4, Bytes({1, 2, 3})},
      {u"qword", 11, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {u"none", 0, Bytes({9})},
      {u"odd type", 0x1234, Bytes({1})},
      {u"\"quotes\" and \\ back\\slashes\\", 1, Utf16(u"\"\\\"\\\\\0"sv)},
      {u"new\nline\rname", 1, Utf16(u"x\0"sv)},
      {u"=@[]", 1, Utf16(u"[HKEY_LOCAL_MACHINE\\x]\0"sv)},
  };
  for (const auto& value : values) {
    Hive::SetValue(key, value);
  }
  const std::string text = FormatHive(hive, "HKEY_LOCAL_MACHINE");
  HiveParseReport report;
  const Hive parsed = ParseHive(text, "HKEY_LOCAL_MACHINE", &report);
  EXPECT_TRUE(report.headerFound);
  // The writer must not produce a line that the reader refuses.
  EXPECT_EQ(report.skippedLines, 0u);
  ExpectSameHive(parsed, hive);
  // Writing the parsed hive again must give identical text, so repeated saving does not alter a
  // hive.
  EXPECT_EQ(FormatHive(parsed, "HKEY_LOCAL_MACHINE"), text);
}

TEST(HiveFormatTest, LongHexIsWrappedAndReadBack) {
  Hive hive;
  // 100 bytes at three characters each, "cd,", need about 300 characters, far beyond one line.
  Hive::SetValue(hive.CreateKey(u"K"), {u"b", 3, std::vector<std::uint8_t>(100, 0xcd)});
  const std::string text = FormatHive(hive, "HKEY_CURRENT_USER");
  std::size_t longest = 0;
  std::size_t start = 0;
  // Measures each line without its newline; end moves on to the next newline until none is left.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    longest = std::max(longest, end - start);
  }
  EXPECT_LE(longest, 80u);
  // A wrapped line ends in a comma and a backslash, and the next one begins with two spaces.
  EXPECT_NE(text.find(",\\\n  cd,"), std::string::npos);
  ExpectSameHive(ParseHive(text, "HKEY_CURRENT_USER"), hive);
}

TEST(HiveFormatTest, ReadsWhatItCanOfMalformedText) {
  // The skipped number counts lines that could not be used. A refused section counts itself and
  // each value line below it, so the foreign root gives 2, and reading resumes at the next good
  // section. A missing header is not counted. In the row of bad numbers a to f are refused, which
  // makes 6, and g is kept.
  const struct {
    const char* name;
    std::string text;
    std::size_t skipped;
    std::vector<std::pair<std::u16string, std::u16string>> values;  // "key path", "value name"
  } cases[] = {
      {"empty", "", 0, {}},
      {"no header", "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:1\n", 0, {{u"K", u"a"}}},
      {"value before any section", "Windows Registry Editor Version 5.00\n\"a\"=dword:1\n", 1, {}},
      {"foreign root",
       "[HKEY_USERS\\K]\n\"a\"=dword:1\n[HKEY_LOCAL_MACHINE\\K]\n\"b\"=dword:1\n",
       2,
       {{u"K", u"b"}}},
      {"deletion section", "[-HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:1\n", 2, {}},
      {"unclosed section", "[HKEY_LOCAL_MACHINE\\K\n\"a\"=dword:1\n", 2, {}},
      {"unclosed quote",
       "[HKEY_LOCAL_MACHINE\\K]\n\"a=dword:1\n\"b\"=\"x\n\"c\"=\"ok\"\n",
       2,
       {{u"K", u"c"}}},
      {"bad numbers",
       "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:123456789\n\"b\"=dword:xyz\n\"c\"=hex:1,zz\n"
       "\"d\"=hex(q):01\n\"e\"=hex:100\n\"f\"=dword:\n\"g\"=hex(2):00,00\n",
       6,
       {{u"K", u"g"}}},
      {"unknown data",
       "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=str:x\n\"b\"=-\ngarbage\n\"c\"=hex:\n",
       3,
       {{u"K", u"c"}}},
      {"trailing text",
       "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"x\" y\n\"b\"=\"x\"  \n",
       1,
       {{u"K", u"b"}}},
      {"truncated continuation", "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=hex:01,02,\\\n", 1, {}},
      {"trailing comma", "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=hex:01,02,\n", 1, {}},
      {"truncated mid-line",
       "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=\"x\"\n\"b\"=\"unfinish",
       1,
       {{u"K", u"a"}}},
      {"invalid utf-8",
       "[HKEY_LOCAL_MACHINE\\K\xff]\n\"\xfe\"=\"\xc3\"\n",
       0,
       {{u"K\ufffd", u"\ufffd"}}},
      {"crlf and bom",
       "\xef\xbb\xbfWindows Registry Editor Version 5.00\r\n\r\n"
       "[HKEY_LOCAL_MACHINE\\K]\r\n@=\"v\"\r\n",
       0,
       {{u"K", u""}}},
      {"nul bytes", "[HKEY_LOCAL_MACHINE\\K]\n\0\0\n\"a\"=dword:1\n"s, 1, {{u"K", u"a"}}},
  };
  for (const auto& c : cases) {
    HiveParseReport report;
    const Hive hive = ParseHive(c.text, "HKEY_LOCAL_MACHINE", &report);
    EXPECT_EQ(report.skippedLines, c.skipped) << c.name;
    // Values are counted over all keys, since the lookups below would not notice one that should
    // have been refused.
    std::size_t count = 0;
    for (const auto& key : hive.Keys()) {
      count += key.values.size();
    }
    EXPECT_EQ(count, c.values.size()) << c.name;
    for (const auto& [path, name] : c.values) {
      const auto* key = hive.FindKey(path);
      // Stops the test here, because the next line dereferences the key.
      ASSERT_NE(key, nullptr) << c.name;
      EXPECT_NE(Hive::FindValue(*key, name), nullptr) << c.name;
    }
  }
}

TEST(HiveFormatTest, SectionsMergeAndCreateParents) {
  // Three sections name two keys in different spellings, since key names compare without regard to
  // case. With the parents made on the way this gives four keys: the root, a, a\b and a\b\c.
  const Hive hive = ParseHive(
      "[HKEY_LOCAL_MACHINE\\a\\b\\c]\n\"x\"=dword:1\n"
      "[hkey_local_machine\\A]\n\"y\"=dword:2\n"
      "[HKEY_LOCAL_MACHINE\\A\\B\\C]\n\"X\"=dword:3\n\"z\"=dword:4\n",
      "HKEY_LOCAL_MACHINE");
  ASSERT_EQ(hive.Keys().size(), 4u);
  EXPECT_EQ(hive.Keys()[1].path, u"a");
  EXPECT_EQ(hive.Keys()[3].path, u"a\\b\\c");
  const auto* c = hive.FindKey(u"A\\b\\C");
  ASSERT_NE(c, nullptr);
  // X replaces x instead of being added, so x and z remain.
  ASSERT_EQ(c->values.size(), 2u);
  EXPECT_EQ(c->values[0].name, u"x");  // first spelling and position kept, data replaced
  EXPECT_EQ(c->values[0].data, Bytes({3, 0, 0, 0}));
  // The value y came from the section spelled A and landed in the key that was first made as the
  // parent a.
  EXPECT_EQ(hive.FindKey(u"a")->values.size(), 1u);
}

// Damaged hives (bytes changed to the format's own punctuation, cut short, lines doubled) never
// crash, and whatever is read from them is written so that it reads back the same.
TEST(HiveFormatTest, DamagedTextReadsBackStably) {
  Hive hive;
  auto& key = hive.CreateKey(u"Software\\Tessaron\\Sub");
  Hive::SetValue(key, {u"", 1, Utf16(u"C:\\x\0"sv)});
  // Quotes and backslashes in both name and data give the edits below escape sequences to break.
  Hive::SetValue(key, {u"q\"\\", 1, Utf16(u"a\"b\\\0"sv)});
  Hive::SetValue(key, {u"n", 4, Bytes({1, 2, 3, 4})});
  // 60 bytes are enough to wrap the hex text, so continuation lines get damaged too.
  Hive::SetValue(key, {u"b", 3, std::vector<std::uint8_t>(60, 0x7f)});
  Hive::SetValue(key, {u"m", 7, Utf16(u"a\0b\0\0"sv)});
  const std::string original = FormatHive(hive, "HKEY_LOCAL_MACHINE");
  const std::string alphabet = "[]\"\\\n\r=@,:hex(0f) ;\t-"s + '\0' + "\xff\xc3";
  // A fixed seed makes each run produce the same texts, so the round number in a failure message
  // is enough to find the case again.
  std::mt19937 random(20261216);
  for (int round = 0; round < 3000; ++round) {
    std::string text = original;
    // One to four edits, each with an equal chance of changing a byte, cutting the text short or
    // doubling a piece of it.
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 3) {
        case 0:
          text[at] = alphabet[random() % alphabet.size()];
          break;
        case 1:
          // Cuts everything from this position on; position 0 leaves an empty text.
          text.resize(at);
          break;
        default:
          // Repeats up to 39 characters in place, which can double part of a line or run over
          // several lines.
          text.insert(at, text.substr(at, random() % 40));
      }
      // The next edit would take a remainder by the size of the text, and a size of zero would be
      // a division by zero.
      if (text.empty()) {
        break;
      }
    }
    // Lines may well be skipped here, so no report is asked for. What counts is that whatever was
    // read forms a hive that can be written.
    const Hive parsed = ParseHive(text, "HKEY_LOCAL_MACHINE");
    const std::string written = FormatHive(parsed, "HKEY_LOCAL_MACHINE");
    HiveParseReport report;
    const Hive again = ParseHive(written, "HKEY_LOCAL_MACHINE", &report);
    // The second reading has text from the writer, not the damaged one, so it must use each line.
    ASSERT_EQ(report.skippedLines, 0u) << "round " << round << "\n" << written;
    ASSERT_EQ(FormatHive(again, "HKEY_LOCAL_MACHINE"), written) << "round " << round;
  }
}

}  // namespace

// RegistryKey over the hive files: types, hostile texts, order, limits, names, access.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/code_page.h"
#include "platform/posix/hive_format.h"
#include "platform/posix/system_root.h"
#include "tests/platform/registry_test_support.h"

namespace {

using namespace std::literals;
using platform::RegistryAccess;
using platform::RegistryKey;
using platform::RegistryRoot;

// Checks the registry kept in text hive files by writing through one RegistryKey and then looking
// at the result from another side: a second handle, the W calls, or the text of the file itself.
// RegistryFixture puts the hives in place before each test, so a test may edit, lock or delete
// them. SetString and Query carry narrow bytes in which a final nul counts as data. For that
// reason many texts here end in \0 and have the s suffix, which keeps nuls that a plain literal
// would lose on its way into a std::string.
class RegistryKeyTest : public RegistryFixture {};

// Data keeps exactly the length it was given, with no nul added or removed: "abc" goes in as 3
// bytes and comes back as 3 through the A call and 6 through the W call. The string types are
// converted to UTF-16, while binary, integer and unlisted types such as 5 keep their bytes, even a
// dword of the wrong size.
TEST_F(RegistryKeyTest, EveryTypeRoundTrips) {
  RegistryKey key;
  CreateKey("Software\\Types", key);
  const struct {
    const char* name;
    std::uint32_t type;
    std::string narrow;              // given to SetValueA and expected from QueryValueA
    std::vector<std::uint8_t> wide;  // expected from QueryValueW
  } cases[] = {
      {"sz", platform::kRegSz, "C:\\Program Files (x86)\0"s,
       Utf16BytesOf(u"C:\\Program Files (x86)\0"sv)},
      {"sz without nul", platform::kRegSz, "abc", Utf16BytesOf(u"abc")},
      {"sz empty", platform::kRegSz, "", {}},
      {"sz only nul", platform::kRegSz, "\0"s, Utf16BytesOf(u"\0"sv)},
      {"expand", platform::kRegExpandSz, "%TEMP%\\x\0"s, Utf16BytesOf(u"%TEMP%\\x\0"sv)},
      {"multi", platform::kRegMultiSz, "a\0bc\0\0"s, Utf16BytesOf(u"a\0bc\0\0"sv)},
      {"binary", platform::kRegBinary, "\x00\xff\x10"s, BytesOf("\x00\xff\x10"s)},
      {"dword", platform::kRegDword, "\x2a\0\0\0"s, BytesOf("\x2a\0\0\0"s)},
      {"dword of 3 bytes", platform::kRegDword, "\x01\x02\x03", BytesOf("\x01\x02\x03")},
      {"qword", platform::kRegQword, "12345678", BytesOf("12345678")},
      {"none", platform::kRegNone, "", {}},
      {"type 5", 5, "\x01\x02", BytesOf("\x01\x02")},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(key.SetValueA(c.name, c.type, c.narrow.data(), c.narrow.size()), platform::kRegOk)
        << c.name;
  }
  // Read through a fresh key, so nothing can come from memory.
  RegistryKey reader;
  ASSERT_EQ(RegistryKey::Open(RegistryRoot::kLocalMachine, "Software\\Types", RegistryAccess::kRead,
                              reader),
            platform::kRegOk);
  for (const auto& c : cases) {
    // No case has type 99, so a query that succeeds without setting the type fails the comparison
    // below.
    std::uint32_t type = 99;
    std::vector<std::uint8_t> data;
    ASSERT_EQ(reader.QueryValueA(c.name, type, data, 4096), platform::kRegOk) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(data, BytesOf(c.narrow)) << c.name;
    ASSERT_EQ(reader.QueryValueW(platform::AnsiToWide(c.name), type, data, 4096), platform::kRegOk);
    EXPECT_EQ(data, c.wide) << c.name;
  }
}

TEST_F(RegistryKeyTest, HostileStringsRoundTrip) {
  RegistryKey key;
  CreateKey("Software\\Hostile", key);
  const std::string texts[] = {
      "\"quoted\" \\\\server\\share\\ \"\0"s,
      "line\nbreak\r\n\0"s,
      "tab\there\0"s,
      "caf\xe9 \x80 \x81\0"s,  // Windows-1252, a hole included
      "embedded\0nul\0"s,
      "[HKEY_LOCAL_MACHINE\\Evil]\n\"x\"=\"y\"\0"s,
      "ends with backslash\\\0"s,
      "\0"s,
  };
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    // The name holds a quote, a backslash, a line break and the characters ], = and @, which have
    // a meaning in the file's syntax. The reading loop must build the same name again.
    const std::string name = "name " + std::to_string(i) + " \"\\\n]=@";
    ASSERT_EQ(SetString(key, name.c_str(), texts[i]), platform::kRegOk);
  }
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const std::string name = "name " + std::to_string(i) + " \"\\\n]=@";
    EXPECT_EQ(Query(key, name), texts[i]) << i;
  }
  // Parses the file as it was written. A line break from a name or text that got in raw could
  // leave a line the parser has to skip.
  platform::posix::HiveParseReport report;
  platform::posix::ParseHive(HiveText("HKEY_LOCAL_MACHINE"), "HKEY_LOCAL_MACHINE", &report);
  EXPECT_EQ(report.skippedLines, 0u);
  // The text at index 5 looks like a section header followed by a value. Had it been written
  // unescaped, this key would now exist.
  RegistryKey evil;
  EXPECT_EQ(RegistryKey::Open(RegistryRoot::kLocalMachine, "Evil", RegistryAccess::kRead, evil),
            platform::kRegNotFound);
}

TEST_F(RegistryKeyTest, HiveFileIsUtf8Text) {
  RegistryKey key;
  CreateKey("Software\\Caf\xe9", key);
  ASSERT_EQ(SetString(key, "InstallDir", "C:\\Caf\xe9\0"s), platform::kRegOk);
  ASSERT_EQ(SetString(key, "Raw", "a\nb"), platform::kRegOk);
  // Compares the whole file, so the blank lines and the separate section for the parent count too.
  // The byte E9 becomes C3 A9 in UTF-8. InstallDir is quoted without its final nul, while Raw,
  // which has a line break and no final nul, is written as the UTF-16 bytes of its three
  // characters.
  EXPECT_EQ(HiveText("HKEY_LOCAL_MACHINE"),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_LOCAL_MACHINE\\Software]\n\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Caf\xc3\xa9]\n"
            "\"InstallDir\"=\"C:\\\\Caf\xc3\xa9\"\n"
            "\"Raw\"=hex(1):61,00,0a,00,62,00\n\n");
}

TEST_F(RegistryKeyTest, EnumerationKeepsCreationOrder) {
  RegistryKey key;
  CreateKey("Order", key);
  for (const char* name : {"zeta", "alpha", "Mid", ""}) {
    ASSERT_EQ(SetString(key, name, std::string(name) + '\0'), platform::kRegOk);
  }
  // Names match without regard to case, so this replaces the data of "alpha" in second place
  // instead of adding a fifth value. Deleting "mid" then removes "Mid", and "new" goes to the end:
  // 4 - 1 + 1 = 4 values.
  ASSERT_EQ(SetString(key, "ALPHA", "again\0"s), platform::kRegOk);  // keeps its place
  ASSERT_EQ(key.DeleteValue("mid"), platform::kRegOk);
  ASSERT_EQ(SetString(key, "new", "n\0"s), platform::kRegOk);
  std::uint32_t count = 0;
  ASSERT_EQ(key.ValueCount(count), platform::kRegOk);
  EXPECT_EQ(count, 4u);
  // The second name is still spelled "alpha" although its data came in under "ALPHA". The empty
  // name is a value like the others and takes its place in the order.
  const std::pair<std::u16string, std::u16string> expected[] = {
      {u"zeta", u"zeta\0"s}, {u"alpha", u"again\0"s}, {u"", u"\0"s}, {u"new", u"n\0"s}};
  for (std::uint32_t i = 0; i < 4; ++i) {
    std::u16string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    ASSERT_EQ(key.EnumValueW(i, name, type, data), platform::kRegOk);
    EXPECT_EQ(name, expected[i].first);
    EXPECT_EQ(data, Utf16BytesOf(expected[i].second));
  }
  std::u16string name;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  // Valid indexes run from 0 to count - 1, so index 4 of four values reports the end.
  EXPECT_EQ(key.EnumValueW(4, name, type, data), platform::kRegNoMoreItems);
}

TEST_F(RegistryKeyTest, SizeLimits) {
  RegistryKey key;
  CreateKey("Limits", key);
  // 3 + 600 + 1 = 604 bytes with the nul, more than the 512 allowed in the first query.
  const std::string dir = "C:\\" + std::string(600, 'x') + '\0';
  ASSERT_EQ(SetString(key, "InstallDir", dir), platform::kRegOk);
  ASSERT_EQ(SetString(key, "Exact", std::string(511, 'y') + '\0'), platform::kRegOk);
  std::uint32_t type = 0;
  // Filled beforehand, so that finding it empty shows that a query over the limit clears the
  // buffer and does not leave old or partial data.
  std::vector<std::uint8_t> data = {1, 2, 3};
  EXPECT_EQ(key.QueryValueA("InstallDir", type, data, 512), platform::kRegMoreData);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(key.QueryValueA("Exact", type, data, 512), platform::kRegOk);
  EXPECT_EQ(data.size(), 512u);
  EXPECT_EQ(key.QueryValueA("Exact", type, data, 511), platform::kRegMoreData);
  // The limit counts bytes, not characters: the 512 characters of "Exact" need 1024 bytes as
  // UTF-16, so 1023 is one too few.
  EXPECT_EQ(key.QueryValueW(u"Exact", type, data, 1023), platform::kRegMoreData);
  EXPECT_EQ(key.QueryValueW(u"Exact", type, data, 1024), platform::kRegOk);

  std::string name;
  // The name limit leaves out the nul: "InstallDir" has 10 characters and fits in 10, but not in
  // 9.
  EXPECT_EQ(key.EnumValueA(0, name, type, data, 10, 1024), platform::kRegOk);
  EXPECT_EQ(name, "InstallDir");
  EXPECT_EQ(key.EnumValueA(0, name, type, data, 9, 1024), platform::kRegMoreData);
  // Here the name fits and the 604 bytes of data do not. The call fails as a whole and hands back
  // no name either.
  EXPECT_EQ(key.EnumValueA(0, name, type, data, 256, 256), platform::kRegMoreData);
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(key.EnumValueA(1, name, type, data, 256, 512), platform::kRegOk);
  EXPECT_EQ(key.EnumValueA(2, name, type, data, 256, 512), platform::kRegNoMoreItems);
}

TEST_F(RegistryKeyTest, NamesIgnoreCaseAndKeepTheirSpelling) {
  RegistryKey key;
  CreateKey("Software\\Tessaron Pellomar Transfer", key);
  ASSERT_EQ(SetString(key, "InstallDir", "C:\\X\0"s), platform::kRegOk);
  RegistryKey other;
  ASSERT_EQ(RegistryKey::Open(RegistryRoot::kLocalMachine, "SOFTWARE\\tessaron PELLOMAR transfer",
                              RegistryAccess::kAll, other),
            platform::kRegOk);
  EXPECT_EQ(Query(other, "installdir"), "C:\\X\0"s);
  ASSERT_EQ(SetString(other, "INSTALLDIR", "C:\\Y\0"s), platform::kRegOk);
  RegistryKey created;
  // Goes through the existing key in another spelling. The new section must appear under the first
  // spelling, not beside it in a second tree.
  CreateKey("software\\TESSARON PELLOMAR TRANSFER\\Sub", created);
  const std::string text = HiveText("HKEY_LOCAL_MACHINE");
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Tessaron Pellomar Transfer\\Sub]"),
            std::string::npos);
  // The second write changed the data to C:\Y but left the name as it was first written, so the
  // later spelling occurs nowhere in the file.
  EXPECT_NE(text.find("\"InstallDir\"=\"C:\\\\Y\""), std::string::npos);
  EXPECT_EQ(text.find("INSTALLDIR"), std::string::npos);
  ASSERT_EQ(SetString(key, "Caf\xe9", "1\0"s), platform::kRegOk);
  EXPECT_EQ(Query(key, "CAF\xc9"), "1\0"s);  // Latin-1 letters fold too
}

TEST_F(RegistryKeyTest, CreateMakesEveryParent) {
  RegistryKey key;
  CreateKey("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaron", key);
  const std::string text = HiveText("HKEY_LOCAL_MACHINE");
  std::string path = "HKEY_LOCAL_MACHINE";
  std::size_t last = 0;
  for (const char* name :
       {"Software", "Microsoft", "Windows", "CurrentVersion", "Uninstall", "Tessaron"}) {
    path += "\\"s + name;
    const std::size_t at = text.find("[" + path + "]\n");
    ASSERT_NE(at, std::string::npos) << path;
    // Each section must stand after that of its parent. Starting from 0 is enough for the first
    // one, because the file's header line stands before it.
    EXPECT_GT(at, last) << "parents come first";
    last = at;
    RegistryKey parent;
    // Skips the 18 characters of HKEY_LOCAL_MACHINE and the backslash after it, since Open takes a
    // path relative to the root.
    EXPECT_EQ(RegistryKey::Open(RegistryRoot::kLocalMachine, path.substr(19), RegistryAccess::kRead,
                                parent),
              platform::kRegOk);
  }
  RegistryKey again;
  // Leading, doubled and trailing backslashes do not make empty names. The path means
  // Software\Microsoft, which exists, so the file stays the same byte for byte.
  EXPECT_EQ(RegistryKey::Create(RegistryRoot::kLocalMachine, "\\Software\\\\Microsoft\\", again),
            platform::kRegOk);
  EXPECT_EQ(HiveText("HKEY_LOCAL_MACHINE"), text) << "nothing new";
}

TEST_F(RegistryKeyTest, MissingKeysAndValues) {
  RegistryKey key;
  EXPECT_EQ(RegistryKey::Open(RegistryRoot::kLocalMachine, "Software\\Nothing",
                              RegistryAccess::kRead, key),
            platform::kRegNotFound);
  EXPECT_FALSE(key.IsOpen());
  // An empty path opens the root key itself.
  EXPECT_EQ(RegistryKey::Open(RegistryRoot::kCurrentUser, "", RegistryAccess::kRead, key),
            platform::kRegOk);
  EXPECT_EQ(Query(key, "missing"), "<error 2>");
  // The access of the handle is decided before the value is looked up, so a missing value gives
  // "access denied" here and not "not found".
  EXPECT_EQ(key.DeleteValue("missing"), platform::kRegAccessDenied) << "opened for reading";
  EXPECT_EQ(RegistryKey::Create(RegistryRoot::kLocalMachine, "bad\nname", key),
            platform::kRegInvalidParam);
  key.Close();
  std::uint32_t count = 0;
  EXPECT_EQ(key.ValueCount(count), platform::kRegInvalidHandle);
  EXPECT_EQ(SetString(key, "x", "y"), platform::kRegInvalidHandle);
}

TEST_F(RegistryKeyTest, ReadOnlyHiveRefusesWrites) {
  RegistryKey key;
  CreateKey("Software\\Locked", key);
  ASSERT_EQ(SetString(key, "kept", "1\0"s), platform::kRegOk);
  ASSERT_EQ(chmod((Root() + "/registry/HKEY_LOCAL_MACHINE.reg").c_str(), 0444), 0);
  RegistryKey writer;
  // Opening for writing succeeds even though the file is read-only; the refusal comes with each
  // attempt to change something.
  ASSERT_EQ(RegistryKey::Open(RegistryRoot::kLocalMachine, "Software\\Locked", RegistryAccess::kAll,
                              writer),
            platform::kRegOk);
  EXPECT_EQ(SetString(writer, "new", "2\0"s), platform::kRegAccessDenied);
  EXPECT_EQ(writer.DeleteValue("kept"), platform::kRegAccessDenied);
  EXPECT_EQ(RegistryKey::Create(RegistryRoot::kLocalMachine, "Software\\Other", writer),
            platform::kRegAccessDenied);
  // The refused calls must leave no trace: the old value is still there and the new one cannot be
  // read.
  EXPECT_EQ(Query(key, "kept"), "1\0"s);
  EXPECT_EQ(Query(key, "new"), "<error 2>");
}

TEST_F(RegistryKeyTest, KeyOpenedForReadingRefusesWrites) {
  RegistryKey created;
  CreateKey("K", created);
  RegistryKey key;
  ASSERT_EQ(RegistryKey::Open(RegistryRoot::kLocalMachine, "K", RegistryAccess::kRead, key),
            platform::kRegOk);
  EXPECT_EQ(SetString(key, "x", "y"), platform::kRegAccessDenied);
  // A move takes the access along with the key, so the new handle is still read-only, and the old
  // one counts as closed.
  RegistryKey moved = std::move(key);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(SetString(moved, "x", "y"), platform::kRegAccessDenied);
}

TEST_F(RegistryKeyTest, MalformedHiveIsReadAsFarAsPossible) {
  // Holds three kinds of damage: hex data that is not hex, a section header without its closing
  // bracket, and a line that is no entry at all. The short "dword:2" is still accepted and reads
  // as the bytes 02 00 00 00.
  WriteHiveText("HKEY_CURRENT_USER",
                "Windows Registry Editor Version 5.00\n\n"
                "[HKEY_CURRENT_USER\\Good]\n\"a\"=\"1\"\n\"broken\"=hex:zz\n\"b\"=dword:2\n"
                "[HKEY_CURRENT_USER\\Half\n\"c\"=\"lost\"\n"
                "garbage \xff\xfe\n");
  RegistryKey key;
  ASSERT_EQ(RegistryKey::Open(RegistryRoot::kCurrentUser, "Good", RegistryAccess::kAll, key),
            platform::kRegOk);
  EXPECT_EQ(Query(key, "a"), "1\0"s);
  EXPECT_EQ(Query(key, "b"), "\2\0\0\0"s);
  EXPECT_EQ(Query(key, "broken"), "<error 2>");
  ASSERT_EQ(SetString(key, "d", "4\0"s), platform::kRegOk);  // a write keeps what was readable
  EXPECT_EQ(Query(key, "a"), "1\0"s);
  EXPECT_EQ(Query(key, "d"), "4\0"s);
  platform::posix::HiveParseReport report;
  // The write made the file anew from what had been understood, so the lines that could not be
  // read are gone and a second parse skips nothing.
  platform::posix::ParseHive(HiveText("HKEY_CURRENT_USER"), "HKEY_CURRENT_USER", &report);
  EXPECT_EQ(report.skippedLines, 0u);
}

TEST_F(RegistryKeyTest, MissingHiveFileIsAnEmptyHive) {
  // The file exists at this point because the fixture's SetUp made the hives. Without it, Open
  // finds no key, and Create followed by a write works as usual.
  ASSERT_EQ(unlink((Root() + "/registry/HKEY_CURRENT_USER.reg").c_str()), 0);
  RegistryKey key;
  EXPECT_EQ(RegistryKey::Open(RegistryRoot::kCurrentUser, "X", RegistryAccess::kRead, key),
            platform::kRegNotFound);
  ASSERT_EQ(RegistryKey::Create(RegistryRoot::kCurrentUser, "X", key), platform::kRegOk);
  EXPECT_EQ(SetString(key, "v", "1\0"s), platform::kRegOk);
  EXPECT_EQ(Query(key, "v"), "1\0"s);
}

}  // namespace

namespace {

class RegistryCodePage936Test : public RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    // The temporary stream closes at the end of this statement, so the setting is on disk before
    // the reset below. The base SetUp has to run first, as it makes the folder this file goes
    // into.
    std::ofstream(Root() + "/codepage") << "936";
    platform::posix::ResetSystemRootForTesting();
  }
};

TEST_F(RegistryCodePage936Test, NamesAndTextsAreInTheSystemCodePage) {
  // Two characters of two bytes each: C3 E8 is U+63CF and CA F6 is U+8FF0. Read as single-byte
  // text they would give four characters, and the wide name below would not match.
  const std::string word = "\xc3\xe8\xca\xf6";  // "description" in code page 936
  RegistryKey key;
  CreateKey(("Software\\" + word).c_str(), key);
  ASSERT_EQ(SetString(key, word.c_str(), word + '\0'), platform::kRegOk);
  EXPECT_EQ(Query(key, word), word + '\0');
  std::u16string name;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  ASSERT_EQ(key.EnumValueW(0, name, type, data), platform::kRegOk);
  EXPECT_EQ(name, u"\u63cf\u8ff0");
  EXPECT_EQ(data, Utf16BytesOf(u"\u63cf\u8ff0\0"sv));
  // The file holds UTF-8 whatever the system code page is, so each character takes three bytes
  // here. The search covers the whole name and the first character of the data.
  EXPECT_NE(HiveText("HKEY_LOCAL_MACHINE").find("\"\xe6\x8f\x8f\xe8\xbf\xb0\"=\"\xe6\x8f\x8f"),
            std::string::npos);
}

}  // namespace

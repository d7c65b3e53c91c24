// Tests of entry-name decoding and confinement, and of the attributes taken from an entry.
#include "install/entry_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/entry_attributes.h"
#include "platform/code_page.h"

namespace {

std::string Utf8(std::u16string_view text) {
  return platform::WideToUtf8(text);
}

// The case tables hold UTF-8 bytes, while the functions under test take UTF-16. Converting the
// input here and the result back lets a failed comparison print readable text.
std::u16string Wide(std::string_view utf8) {
  return platform::Utf8ToWide(utf8);
}

struct ConfineCase {
  const char* name;      // UTF-8
  const char* confined;  // UTF-8
};

// Confining cuts a prefix; it does not resolve the path. What goes is a leading pair of any
// character and a colon, leading separators, and everything up to and including the last parent
// step that a separator follows, repeated until none is left. So "a/b/../" gives "" and not "a/",
// and "C:\D:\E:x" loses three prefixes to leave "x". The separators that remain keep their kind,
// since the expected texts are compared exactly.
TEST(ConfineEntryNameTest, DropsEverythingThatLeadsOutOfTheBase) {
  const ConfineCase cases[] = {
      {"plain.txt", "plain.txt"},
      {"a/b/c.txt", "a/b/c.txt"},
      {"a\\b\\c.txt", "a\\b\\c.txt"},
      {"folder/", "folder/"},
      {"/etc/passwd", "etc/passwd"},
      {"\\Windows\\win.ini", "Windows\\win.ini"},
      {"///x", "x"},
      {"C:\\Windows\\evil.dll", "Windows\\evil.dll"},
      {"c:/evil", "evil"},
      {"C:evil", "evil"},
      {"\xC3\xA9:evil", "evil"},  // any character, also a non-ASCII one, before the colon
      {"C:", ""},
      {"C:\\D:\\E:x", "x"},
      {"../evil", "evil"},
      {"..\\evil", "evil"},
      {"../../../../evil", "evil"},
      {"a/../evil", "evil"},
      {"a\\..\\evil", "evil"},
      {"a/..\\evil", "evil"},
      {"a\\../evil", "evil"},
      {"a/../b/../../c/d", "c/d"},
      {"a/b/../", ""},
      {"../", ""},
      {"..", ".."},  // no separator after it: not a step, and never a name that can be written
      {"a/..", "a/.."},
      {"..a/b", "..a/b"},
      {"a/..b/c", "a/..b/c"},
      {"a/.../c", "a/.../c"},
      {"\\\\server\\share\\x", "server\\share\\x"},
      {"\\\\?\\C:\\x", "?\\C:\\x"},  // "?\" stays; "C:" in the middle is refused when written
      {"/../C:/../x", "x"},
      {"C:../x", "x"},
      {"./../x", "x"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(ConfineEntryName(Wide(c.name))), c.confined) << "name: " << c.name;
  }
}

// These names mix prefixes so that removing one uncovers the next: in "C:/../C:/..\/x" a second
// drive prefix appears only after the first parent step is gone. A single pass in a fixed order
// would fail here. The last name ends in a bare "..", which may stay, so the checks look for ".."
// together with a separator.
TEST(ConfineEntryNameTest, ResultNeverStartsARootOrParentStep) {
  const char* hostile[] = {"C:/../C:/..\\/x", "..\\..\\/\\..//x", "a:b:c:/../../x", "/..\\../.."};
  for (const char* name : hostile) {
    const std::string confined = Utf8(ConfineEntryName(Wide(name)));
    EXPECT_FALSE(!confined.empty() && (confined[0] == '/' || confined[0] == '\\')) << name;
    EXPECT_FALSE(confined.size() >= 2 && confined[1] == ':') << name;
    EXPECT_EQ(confined.find("/../"), std::string::npos) << name;
    // With position 0, rfind matches only at the very start, which makes this a prefix test.
    EXPECT_EQ(confined.rfind("../", 0), std::string::npos) << name;
  }
}

struct PathNamesCase {
  const char* confined;
  std::vector<std::string> names;
};

// Unlike confining, this step does resolve: "a/b/.." gives {"a"}. Empty and "." parts vanish, ".."
// takes back the name before it and stops at the base, and trailing dots and spaces are cut from
// each name, so "..." leaves nothing. An empty list means that the text names nothing below the
// base.
TEST(EntryPathNamesTest, ResolvesLikeAWindowsPath) {
  const PathNamesCase cases[] = {
      {"a/b/c.txt", {"a", "b", "c.txt"}},
      {"a\\b/c.txt", {"a", "b", "c.txt"}},
      {"a//b", {"a", "b"}},
      {"a/./b", {"a", "b"}},
      {"a/b/", {"a", "b"}},
      {"a/..", {}},
      {"a/b/..", {"a"}},
      {"..", {}},
      {"name. . ", {"name"}},
      {"dir./file", {"dir", "file"}},
      {"...", {}},
      {"", {}},
      {"d\xC3\xA9j\xC3\xA0/\xE2\x9C\x93.txt", {"d\xC3\xA9j\xC3\xA0", "\xE2\x9C\x93.txt"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntryPathNames(Wide(c.confined)), c.names) << "name: " << c.confined;
  }
}

TEST(EntryNameTest, FolderEntriesEndWithEitherSeparator) {
  EXPECT_TRUE(IsFolderEntryName(u"a/"));
  EXPECT_TRUE(IsFolderEntryName(u"a\\"));
  EXPECT_FALSE(IsFolderEntryName(u"a"));
  EXPECT_FALSE(IsFolderEntryName(u""));
}

// The limit counts UTF-16 units, not bytes or characters. An invalid byte becomes one U+FFFD and
// the rest of the name is kept.
TEST(DecodeEntryNameTest, DecodesUtf8AndCutsLongNames) {
  EXPECT_EQ(DecodeEntryName("r\xC3\xA9sum\xC3\xA9"), u"r\u00E9sum\u00E9");
  EXPECT_EQ(DecodeEntryName("bad\xFFname"), u"bad\uFFFDname");
  EXPECT_EQ(DecodeEntryName(std::string(300, 'x')), std::u16string(kMaxEntryNameUnits, u'x'));
  // A character outside the BMP that would be cut in half is left out whole.
  const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E, two UTF-16 units
  // One unit is free after the x's and the clef needs two, so the result ends one unit below the
  // limit instead of with half a surrogate pair.
  const std::u16string cut = DecodeEntryName(std::string(kMaxEntryNameUnits - 1, 'x') + clef);
  EXPECT_EQ(cut, std::u16string(kMaxEntryNameUnits - 1, u'x'));
}

struct AttributesCase {
  const char* label;
  std::uint8_t madeOn;
  std::uint32_t external;
  bool readOnly;
  // Empty when the entry gives no usable Unix mode, which differs from a mode of 0.
  std::optional<unsigned> permissions;
};

// The Unix mode sits in the upper 16 bits of the external attributes and the DOS read-only flag is
// bit 0. With a mode present, read-only follows from missing write bits (0555); with an upper half
// of zero, the DOS flag decides even for a Unix entry. Only the nine access bits pass, so 04755
// becomes 0755. A type other than a regular file yields no permissions at all, while missing type
// bits are accepted.
TEST(EntryAttributesTest, TakesReadOnlyAndSafeAccessBits) {
  const AttributesCase cases[] = {
      {"dos plain", kMadeOnDos, 0x20, false, std::nullopt},
      {"dos read-only", kMadeOnDos, 0x21, true, std::nullopt},
      {"ntfs read-only", 10, 0x01, true, std::nullopt},
      {"unix without mode", kMadeOnUnix, 0x01, true, std::nullopt},
      {"unix rw-r--r--", kMadeOnUnix, 0100644u << 16, false, 0644u},
      {"unix r-xr-xr-x", kMadeOnUnix, 0100555u << 16, true, 0555u},
      {"unix setuid", kMadeOnUnix, 0104755u << 16, false, 0755u},
      {"unix setgid sticky", kMadeOnUnix, 0103775u << 16, false, 0775u},
      {"unix type bits missing", kMadeOnUnix, 0640u << 16, false, 0640u},
      {"unix symbolic link", kMadeOnUnix, 0120777u << 16, false, std::nullopt},
      {"unix character device", kMadeOnUnix, 0020666u << 16, false, std::nullopt},
      {"unix fifo", kMadeOnUnix, 0010644u << 16, false, std::nullopt},
      {"unix socket", kMadeOnUnix, 0140755u << 16, false, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto attributes = EntryAttributes(c.madeOn, c.external, 1700000000);
    EXPECT_EQ(attributes.readOnly, c.readOnly) << c.label;
    EXPECT_EQ(attributes.unixPermissions, c.permissions) << c.label;
    EXPECT_EQ(attributes.modifiedTime, 1700000000) << c.label;
  }
}

}  // namespace

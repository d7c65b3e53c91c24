// The name rules of the target preparation: letter case folding and whole-name matches.
#include <gtest/gtest.h>

#include <string>

#include "install/target_preparation_names.h"
#include "tests/support/system_root_fixture.h"

namespace {

// Tables of names check the helpers that decide whether an executable is the one asked for.
// FoldCase lowers letters, FoldedFileName turns a narrow Windows path into its folded last part,
// and ExecutableNameMatches is given names already in lower case, the form the other two produce.
TEST(FoldCaseTest, FoldsCapitalsOfTheLatinGreekAndCyrillicScripts) {
  struct Case {
    std::u16string text;
    std::u16string folded;
  };
  const Case cases[] = {
      {u"ADB.Exe 09_-", u"adb.exe 09_-"},
      {u"\u00C0\u00C9\u00D6\u00D7\u00D8\u00DE\u00DF\u00FF",
       u"\u00E0\u00E9\u00F6\u00D7\u00F8\u00FE\u00DF\u00FF"},
      {u"\u0160\u0152\u017D\u0178\u0141\u0130", u"\u0161\u0153\u017E\u00FF\u0142\u0130"},
      {u"\u0391\u03A3\u03A9\u0386\u038F", u"\u03B1\u03C3\u03C9\u03AC\u03CE"},
      {u"\u0410\u042F\u0401", u"\u0430\u044F\u0451"},
      {u"\u65E5\u672C", u"\u65E5\u672C"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoldCase(c.text), c.folded);
  }
}

class FoldedFileNameTest : public SystemRootFixture {};

TEST_F(FoldedFileNameTest, TakesThePartAfterTheLastBackslashInLowerCase) {
  EXPECT_EQ(FoldedFileName("C:\\Tools\\ADB.EXE"), u"adb.exe");
  EXPECT_EQ(FoldedFileName("Tessaron Pellomar Transfer"), u"tessaron pellomar transfer");
  // A path ending in a backslash names no file; the empty result matches nothing in the table
  // below.
  EXPECT_EQ(FoldedFileName("C:\\Tools\\"), u"");
  // Windows-1252: "\x8A" is S with caron, "\xC9" is E with acute.
  EXPECT_EQ(FoldedFileName("\x8A\xC9.EXE"), u"\u0161\u00E9.exe");
}

TEST(ExecutableNameMatchesTest, MatchesWholeNamesWithOrWithoutExe) {
  struct Case {
    std::u16string exe;
    std::u16string wanted;
    bool matches;
  };
  // The extension is optional on one side only: adb.exe answers to adb, but adb does not answer to
  // adb.exe. Just one ".exe" may be left over, and a name that merely contains the wanted one, as
  // roadblock.exe contains adb, does not count. An empty wanted name matches nothing, not even
  // ".exe".
  const Case cases[] = {
      {u"adb", u"adb", true},
      {u"adb.exe", u"adb", true},
      {u"adb.exe", u"adb.exe", true},
      {u"adb", u"adb.exe", false},
      {u"roadblock.exe", u"adb", false},
      {u"adbd", u"adb", false},
      {u"adbd.exe", u"adb", false},
      {u"adb.exe.exe", u"adb.exe", false},
      {u"adb.exe", u"adb.ex", false},
      {u"tessaron pellomar transfer.exe", u"tessaron pellomar transfer", true},
      {u"tessaron pellomar transfer.exe", u"tessaron pellomar transfer.exe", true},
      {u"tessaron pellomar transfer helper.exe", u"tessaron pellomar transfer", false},
      {u"", u"", false},
      {u".exe", u"", false},
  };
  for (const auto& c : cases) {
    // Copying character by character to a narrow string is enough for the message, since the names
    // in the table are plain ASCII.
    EXPECT_EQ(ExecutableNameMatches(c.exe, c.wanted), c.matches)
        << std::string(c.exe.begin(), c.exe.end()) << " / "
        << std::string(c.wanted.begin(), c.wanted.end());
  }
}

}  // namespace

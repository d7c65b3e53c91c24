// Files, folders and code pages through the Windows side of the seam: what the Linux stand-in's
// tests check, with the system's own answers (names without regard to case, read-only files kept).
#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/input_file.h"
#include "tests/platform/win32/win32_fixture.h"

namespace {

using namespace std::string_literals;
using win32_test::Win32Fixture;

using FilesWin32Test = Win32Fixture;

// Exact pairs are checked in both directions first, then characters the code page cannot spell,
// which must become question marks, and last a round trip of the single bytes. The expected bytes
// hold only for code page 1252, so another locale stops the test at once.
TEST(CodePageWin32Test, AnsiIsWindows1252WithoutBestFit) {
  ASSERT_EQ(platform::AnsiCodePage(), 1252u) << "the test prefix runs with an English locale";
  // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so that pair
  // tells the two apart. The pair with a NUL inside needs the s suffix: a plain literal would end
  // after "a".
  const struct {
    std::string ansi;
    std::u16string wide;
  } both[] = {
      {"caf\xe9", u"caf\u00e9"},
      {"\x80", u"\u20ac"},
      {"a\0b"s, u"a\0b"s},
      {"", u""},
  };
  for (const auto& c : both) {
    EXPECT_EQ(platform::AnsiToWide(c.ansi), c.wide) << c.ansi;
    EXPECT_EQ(platform::WideToAnsi(c.wide), c.ansi) << c.ansi;
  }
  EXPECT_EQ(platform::WideToAnsi(u"\u4e2d"), "?");
  EXPECT_EQ(platform::WideToAnsi(u"a\u0100b"), "a?b") << "no best fit: \u0100 is not an A";
  // One character outside the basic plane is two UTF-16 units, and each unit gives its own
  // question mark.
  EXPECT_EQ(platform::WideToAnsi(u"\U0001F600"), "??");
  std::string all;
  // Zero is left out here, as the table above covers an embedded NUL. Bytes that Windows-1252
  // leaves unassigned, such as 0x81, must survive the round trip too.
  for (int b = 1; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(platform::WideToAnsi(platform::AnsiToWide(all)), all);
}

// A thread whose locale names another code page (Russian: 1251) still converts with the system's,
// the one that every narrow system call uses: "\xE9" is an e with an acute accent, not a Cyrillic
// letter.
TEST(CodePageWin32Test, TheThreadsLocaleDoesNotChangeTheCodePage) {
  ASSERT_EQ(platform::AnsiCodePage(), 1252u);
  const LCID before = ::GetThreadLocale();
  ASSERT_TRUE(::SetThreadLocale(MAKELCID(MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), SORT_DEFAULT)));
  // Both results are kept in variables so that the thread's locale is put back before anything is
  // judged.
  const std::u16string wide = platform::AnsiToWide("caf\xe9");
  // U+0439 is a letter in code page 1251 but not in 1252, so a question mark proves that the
  // thread's locale was not used.
  const std::string ansi = platform::WideToAnsi(u"caf\u00e9 \u0439");
  ::SetThreadLocale(before);
  EXPECT_EQ(wide, u"caf\u00e9");
  EXPECT_EQ(ansi, "caf\xe9 ?");
}

TEST(CodePageWin32Test, Utf8BothWays) {
  EXPECT_EQ(platform::Utf8ToWide("caf\xc3\xa9"), u"caf\u00e9");
  EXPECT_EQ(platform::Utf8ToWide("\xf0\x9f\x98\x80"), u"\U0001F600");
  // The byte 0xFF never occurs in UTF-8, so it becomes the replacement character U+FFFD.
  EXPECT_EQ(platform::Utf8ToWide("\xff"), u"\ufffd");
  EXPECT_EQ(platform::WideToUtf8(u"\u20ac"), "\xe2\x82\xac");
  // Half a surrogate pair has no UTF-8 form and becomes U+FFFD as well, which is EF BF BD in
  // bytes.
  EXPECT_EQ(platform::WideToUtf8(u"\xd800"s), "\xef\xbf\xbd");
}

TEST_F(FilesWin32Test, PathExistsAndFoldersWithoutRegardToCase) {
  ASSERT_TRUE(win32_test::Write(At("file.txt"), "x"));
  const std::string base = AnsiFolder();
  const struct {
    std::string path;
    bool exists;
    bool folder;
  } cases[] = {
      {base + "\\file.txt", true, false},
      {base + "/FILE.TXT", true, false},  // names are found without regard to case
      {base, true, true},
      {base + "\\", true, true},
      {base + "\\missing", false, false},
      {"", false, false},
      {"C:\\Program Files", true, true},  // in 64-bit and 32-bit prefixes alike
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::PathExists(c.path), c.exists) << c.path;
    EXPECT_EQ(platform::IsFolder(c.path), c.folder) << c.path;
  }
}

TEST_F(FilesWin32Test, CreateAndDelete) {
  const std::string folder = AnsiFolder() + "\\Tessaron Pellomar Transfer";
  EXPECT_TRUE(platform::CreateFolder(folder));
  EXPECT_FALSE(platform::CreateFolder(folder)) << "exists already";
  // Only the last part of a path is created; a missing parent makes the call fail.
  EXPECT_FALSE(platform::CreateFolder(AnsiFolder() + "\\no\\parent"));
  EXPECT_FALSE(platform::CreateFolder(AnsiFolder() + "\\bad|name"));
  EXPECT_FALSE(platform::DeleteFile(folder)) << "never a folder";

  ASSERT_TRUE(win32_test::Write(At("gone.zip"), "zip"));
  EXPECT_TRUE(platform::DeleteFile(AnsiFolder() + "\\gone.zip"));
  EXPECT_FALSE(platform::PathExists(AnsiFolder() + "\\gone.zip"));
  EXPECT_FALSE(platform::DeleteFile(AnsiFolder() + "\\gone.zip"));

  // A read-only file is kept by the system's deletion.
  ASSERT_TRUE(win32_test::Write(At("kept.ini"), "k"));
  ASSERT_TRUE(::SetFileAttributesW(At("kept.ini").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(platform::DeleteFile(AnsiFolder() + "\\kept.ini"));
  EXPECT_EQ(win32_test::Read(At("kept.ini")), "k");
}

TEST_F(FilesWin32Test, WritingAndReading) {
  const std::string path = AnsiFolder() + "\\out.bin";
  {
    auto file = platform::OutputFile::Create(path);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Write("long content", 12), 12u);
    EXPECT_TRUE(file.Close());
  }
  {
    // There is no Close here: the end of the block must finish the file before it is read back
    // below. Had the 12 old bytes not been cut off, the 3 new ones would be followed by "g
    // content".
    auto file = platform::OutputFile::Create(path);  // truncates
    EXPECT_EQ(file.Write("a\0b", 3), 3u);
  }
  EXPECT_EQ(platform::ReadWholeFile(path), std::string("a\0b", 3));
  EXPECT_EQ(platform::ReadWholeFile(AnsiFolder() + "\\missing"), std::nullopt);
  EXPECT_EQ(platform::ReadWholeFile(AnsiFolder()), std::nullopt);
  // A missing parent, a folder in the file's place and an empty name.
  for (const std::string& bad :
       {AnsiFolder() + "\\missing\\out.bin", AnsiFolder(), std::string()}) {
    EXPECT_FALSE(platform::OutputFile::Create(bad).IsOpen()) << bad;
  }

  const platform::InputFile input = platform::InputFile::Open(path);
  ASSERT_TRUE(input.IsOpen());
  EXPECT_EQ(input.Size(), 3u);
  char buffer[8] = {};
  // Asking for 8 bytes from offset 1 of a 3-byte file gives the 2 that are left; a short count is
  // no error. Offset 3, the end itself, gives 0.
  EXPECT_EQ(input.ReadAt(1, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0b", 2));
  EXPECT_EQ(input.ReadAt(3, buffer, sizeof buffer), 0);
  EXPECT_FALSE(platform::InputFile::Open(AnsiFolder()).IsOpen()) << "a folder";
}

TEST(TempFolderWin32Test, IsTheSystemsAndExists) {
  const std::string temp = platform::TempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(platform::IsFolder(temp));
  char system[MAX_PATH + 1] = {};
  ASSERT_GT(::GetTempPathA(sizeof system, system), 0u);
  EXPECT_EQ(temp, system);
}

}  // namespace

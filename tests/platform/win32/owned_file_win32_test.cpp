// Files the process made itself, on Windows: what the stand-in's tests check (exclusive creation,
// appending, emptying, readers of the same file, removal of the file itself only), with the
// system's own answers: while the file is open nobody else may write, rename or delete it. And
// the system's description and error texts for the installation log.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/code_page.h"
#include "platform/owned_file.h"
#include "platform/system_info.h"
#include "tests/platform/win32/win32_fixture.h"

namespace {

using win32_test::Win32Fixture;

class OwnedFileWin32Test : public Win32Fixture {
 protected:
  std::string Path(const std::string& name) const { return AnsiFolder() + "\\" + name; }
  static std::string Read(const platform::InputFile& file) {
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    const std::int64_t n = file.ReadAt(0, bytes.data(), bytes.size());
    bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return bytes;
  }
  // Another program's open of the file; true when the system allows it.
  bool OthersMayOpen(const std::string& name, DWORD access, DWORD sharing) const {
    HANDLE other = ::CreateFileW(At(name).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (other == INVALID_HANDLE_VALUE) {
      return false;
    }
    ::CloseHandle(other);
    return true;
  }
};

TEST_F(OwnedFileWin32Test, NothingThatExistsIsOpened) {
  ASSERT_TRUE(win32_test::Write(At("file.zip"), "planted"));
  ASSERT_TRUE(::CreateDirectoryW(At("folder.zip").c_str(), nullptr));
  ASSERT_TRUE(win32_test::Write(At("victim.txt"), "victim"));
  ASSERT_TRUE(win32_test::PlantLink(At("link.zip"), At("victim.txt"), win32_test::LinkKind::kFile));
  std::vector<std::string> names = {"file.zip", "FILE.ZIP",         "folder.zip",
                                    "link.zip", "missing\\new.zip", "bad|name.zip"};
  // A dangling link, where the system (or the host, under Wine) can make one that shows.
  if (win32_test::PlantLink(At("dangling.zip"), At("nowhere.txt"), win32_test::LinkKind::kFile)) {
    names.push_back("dangling.zip");
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    platform::OwnedFile file = platform::OwnedFile::CreateNew(Path(name));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Append("x", 1));
  }
  EXPECT_FALSE(platform::OwnedFile::CreateNew("").IsOpen());
  EXPECT_EQ(win32_test::Read(At("file.zip")), "planted");
  EXPECT_EQ(win32_test::Read(At("victim.txt")), "victim");
  EXPECT_FALSE(win32_test::Exists(At("nowhere.txt")));
}

TEST_F(OwnedFileWin32Test, WrittenReadAndEmptiedThroughItsHandleOnly) {
  platform::OwnedFile file = platform::OwnedFile::CreateNew(Path("new.zip"));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Path(), Path("new.zip"));
  EXPECT_EQ(file.Size(), 0u);
  ASSERT_TRUE(file.Append("hello ", 6));
  {
    // A reader shares the handle's file position; appending never depends on it.
    const platform::InputFile reader = file.OpenReader();
    char two[2];
    ASSERT_EQ(reader.ReadAt(0, two, 2), 2);
  }
  ASSERT_TRUE(file.Append("world", 5));
  EXPECT_EQ(file.Size(), 11u);
  EXPECT_TRUE(file.Flush());
  const platform::InputFile reader = file.OpenReader();
  EXPECT_EQ(reader.Size(), 11u);
  EXPECT_EQ(Read(reader), "hello world");

  // Others may read, but not write, rename, replace or delete it while it is open.
  EXPECT_TRUE(OthersMayOpen("new.zip", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
  EXPECT_FALSE(OthersMayOpen("new.zip", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE));
  EXPECT_FALSE(::MoveFileW(At("new.zip").c_str(), At("moved.zip").c_str()));
  EXPECT_FALSE(::DeleteFileW(At("new.zip").c_str()));
  ASSERT_TRUE(win32_test::Write(At("other.zip"), "swapped in"));
  EXPECT_FALSE(
      ::MoveFileExW(At("other.zip").c_str(), At("new.zip").c_str(), MOVEFILE_REPLACE_EXISTING));

  ASSERT_TRUE(file.Clear());
  EXPECT_EQ(file.Size(), 0u);
  ASSERT_TRUE(file.Append("again", 5));
  EXPECT_EQ(Read(file.OpenReader()), "again");
  EXPECT_EQ(Read(reader), "again") << "an older reader sees the same file";
  file.Close();
  EXPECT_EQ(win32_test::Read(At("new.zip")), "again");
  EXPECT_FALSE(file.Append("x", 1));
  EXPECT_FALSE(file.OpenReader().IsOpen());
}

TEST_F(OwnedFileWin32Test, RemovalTakesOnlyTheFileItself) {
  platform::OwnedFile own = platform::OwnedFile::CreateNew(Path("own.zip"));
  ASSERT_TRUE(own.IsOpen());
  ASSERT_TRUE(own.Append("own", 3));
  EXPECT_TRUE(own.Remove());
  EXPECT_FALSE(own.IsOpen());
  EXPECT_FALSE(win32_test::Exists(At("own.zip")));
  EXPECT_FALSE(own.Remove()) << "closed";

  // Only the host can swap the name of an open file (Windows refuses every program that tries).
  platform::OwnedFile swapped = platform::OwnedFile::CreateNew(Path("swapped.zip"));
  ASSERT_TRUE(swapped.IsOpen());
  const std::string host = win32_test::HostPath(At("swapped.zip"));
  if (host.empty()) {
    GTEST_SKIP() << "no host to swap the name under the open file";
  }
  const std::wstring wideHost = win32_test::Wide(host);
  ASSERT_TRUE(win32_test::RunHost(L"mv", L"\"" + wideHost + L"\" \"" + wideHost + L".old\""));
  // The host's rename shows once its process has made it.
  for (int i = 0; i < 100 && !win32_test::Exists(At("swapped.zip.old")); ++i) {
    ::Sleep(20);
  }
  ASSERT_TRUE(win32_test::Write(At("swapped.zip"), "someone else's"));
  EXPECT_TRUE(swapped.Remove()) << "its own name no longer names it";
  EXPECT_EQ(win32_test::Read(At("swapped.zip")), "someone else's");
  EXPECT_TRUE(win32_test::Exists(At("swapped.zip.old"))) << "only deleted through its own name";
}

TEST(SystemInfoWin32Test, TheVersionAndTheSystemsErrorTexts) {
  // The width is the build's own: the 32-bit build runs in a 32-bit prefix, the 64-bit one in a
  // 64-bit prefix.
  const std::string width = sizeof(void*) == 8 ? "64-bit" : "32-bit";
  EXPECT_TRUE(
      std::regex_match(platform::SystemDescription(),
                       std::regex(R"(Windows \d+\.\d+ build \d+.*, )" + width + " program")))
      << platform::SystemDescription();
  // The system's own words (Wine's differ from Windows'), without the full stop and line break
  // its texts end with, then the number.
  const struct {
    DWORD error;
    const char* pattern;
  } cases[] = {
      {ERROR_SUCCESS, ""},
      {ERROR_FILE_NOT_FOUND, R"([A-Z][^\r\n]*[^.\s] \(2\))"},
      {ERROR_ACCESS_DENIED, R"([A-Z][^\r\n]*[^.\s] \(5\))"},
      {0x2000FFFFu, R"(error \(536936447\))"},  // a code the system has no text for
  };
  for (const auto& c : cases) {
    ::SetLastError(c.error);
    const std::string text = platform::LastSystemErrorText();
    EXPECT_TRUE(std::regex_match(text, std::regex(c.pattern))) << c.error << ": " << text;
    EXPECT_EQ(::GetLastError(), c.error) << "left as it was";
  }
  // What a failed call of the seam leaves is worded.
  EXPECT_FALSE(platform::OwnedFile::CreateNew("C:\\no such folder\\x.zip").IsOpen());
  EXPECT_TRUE(std::regex_match(platform::LastSystemErrorText(), std::regex(R"(.+ \(3\))")))
      << platform::LastSystemErrorText();
}

}  // namespace

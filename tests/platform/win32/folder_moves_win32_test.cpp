// Mirroring a folder tree through open listings, on Windows: what the stand-in's tests check
// (moving files, links themselves and whole folders without ever replacing anything, making and
// taking folders of the same names, removing empty folders, names the ANSI code page cannot
// spell), with the system's answers: names are compared without regard to case, and a link is
// moved or removed only as itself, never what it leads to.
#include <gtest/gtest.h>

#include <set>

#include "platform/files.h"
#include "platform/folder_listing.h"
#include "tests/platform/win32/win32_fixture.h"

namespace {

using win32_test::Win32Fixture;

class FolderMovesWin32Test : public Win32Fixture {
 protected:
  void SetUp() override {
    Win32Fixture::SetUp();
    for (const char* folder : {"from", "from\\sub", "from\\sub\\deeper", "to", "elsewhere"}) {
      ASSERT_TRUE(::CreateDirectoryW(At(folder).c_str(), nullptr)) << folder;
    }
    ASSERT_TRUE(win32_test::Write(At("from\\file.txt"), "file"));
    ASSERT_TRUE(win32_test::Write(At("from\\sub\\deeper\\inner.txt"), "inner"));
    ASSERT_TRUE(win32_test::Write(At("from\\\xe4\xb8\xad.txt"), "wide"));
    ASSERT_TRUE(win32_test::Write(At("elsewhere\\behind.txt"), "behind"));
    // (to a folder that stays: Wine does not list a host's link that leads nowhere)
    ASSERT_TRUE(
        win32_test::PlantLink(At("from\\link"), At("elsewhere"), win32_test::LinkKind::kFolder));
  }
  std::string Path(const std::string& relative) const { return AnsiFolder() + "\\" + relative; }
  // The entry of the given exact name (UTF-8) in the folder.
  platform::FolderEntry Find(const std::string& folder, const std::string& exactName) const {
    platform::FolderListing listing = platform::FolderListing::Open(Path(folder));
    platform::FolderEntry entry;
    while (listing.Next(entry)) {
      if (entry.ExactName() == exactName) {
        return entry;
      }
    }
    ADD_FAILURE() << exactName << " not listed in " << folder;
    return entry;
  }
  static bool IsLink(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }
};

TEST_F(FolderMovesWin32Test, EntriesMoveWholeAndNeverReplace) {
  const platform::FolderListing from = platform::FolderListing::Open(Path("from"));
  const platform::FolderListing to = platform::FolderListing::Open(Path("to"));
  ASSERT_TRUE(from.IsOpen() && to.IsOpen());
  const platform::FolderEntry wide = Find("from", "\xe4\xb8\xad.txt");
  EXPECT_EQ(wide.Name(), "?.txt") << "Windows-1252 cannot spell it";
  for (const char* name : {"file.txt", "sub", "\xe4\xb8\xad.txt"}) {
    SCOPED_TRACE(name);
    const platform::FolderEntry entry = Find("from", name);
    EXPECT_TRUE(from.MoveEntry(entry, to));
    EXPECT_FALSE(from.MoveEntry(entry, to)) << "gone from the source";
  }
  EXPECT_EQ(win32_test::Read(At("to\\sub\\deeper\\inner.txt")), "inner");
  EXPECT_EQ(win32_test::Read(At("to\\\xe4\xb8\xad.txt")), "wide");

  // A link moves as itself. Under Wine a link of the host to a folder is opened as its target
  // even when the link itself is asked for, so it is not moved at all there.
  const platform::FolderEntry link = Find("from", "link");
  EXPECT_TRUE(link.IsLink());
  if (from.MoveEntry(link, to)) {
    EXPECT_TRUE(IsLink(At("to\\link")));
    EXPECT_FALSE(win32_test::Exists(At("from\\link")));
  } else {
    EXPECT_FALSE(win32_test::HostPath(At("from")).empty()) << "only under Wine";
    EXPECT_TRUE(IsLink(At("from\\link")));
  }
  EXPECT_EQ(win32_test::Read(At("elsewhere\\behind.txt")), "behind") << "nothing behind it moved";

  // A name that is taken in the destination, in any letter case, is never replaced.
  ASSERT_TRUE(win32_test::Write(At("from\\FILE.TXT"), "second"));
  EXPECT_FALSE(from.MoveEntry(Find("from", "FILE.TXT"), to));
  EXPECT_EQ(win32_test::Read(At("to\\file.txt")), "file");
  EXPECT_EQ(win32_test::Read(At("from\\FILE.TXT")), "second");
}

TEST_F(FolderMovesWin32Test, NamesAreKeyedWithoutRegardToCase) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Tessaron Pellomar Transfer.EXE", "tessaron pellomar transfer.exe", true},
      {"caf\xc3\xa9.txt", "CAF\xc3\x89.TXT", true},    // é and É
      {"\xce\xb1\xce\xb2", "\xce\x91\xce\x92", true},  // Greek
      {"\xd0\xb6", "\xd0\x96", true},                  // Cyrillic
      {"stra\xc3\x9f\x65", "STRASSE", false},          // ß has no one-letter upper case
      {"\xe4\xb8\xad.txt", "\xe4\xb8\xad.TXT", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::EntryNameKey(c.a) == platform::EntryNameKey(c.b), c.same)
        << c.a << " / " << c.b;
  }
  // The key agrees with the system: a name that it finds under another case has the same key.
  ASSERT_TRUE(win32_test::Write(At("to\\caf\xc3\xa9.txt"), "x"));
  EXPECT_TRUE(win32_test::Exists(At("to\\CAF\xc3\x89.TXT")));
}

TEST_F(FolderMovesWin32Test, MirrorFoldersAreMadeOrTakenAndRemovedWhenEmpty) {
  const platform::FolderListing to = platform::FolderListing::Open(Path("to"));
  const platform::FolderEntry sub = Find("from", "sub");
  platform::FolderListing made = to.MakeSubfolder(sub);
  ASSERT_TRUE(made.IsOpen());
  ASSERT_TRUE(win32_test::Write(At("to\\sub\\kept.txt"), "kept"));
  platform::FolderListing taken = to.MakeSubfolder(sub);
  ASSERT_TRUE(taken.IsOpen()) << "an existing folder is taken";
  EXPECT_EQ(win32_test::Read(At("to\\sub\\kept.txt")), "kept");
  made = platform::FolderListing();
  taken = platform::FolderListing();

  // A file or a link where the folder should be is not taken, nor what the link leads to.
  ASSERT_TRUE(win32_test::Write(At("to\\file.txt"), "a file"));
  EXPECT_FALSE(to.MakeSubfolder(Find("from", "file.txt")).IsOpen());
  ASSERT_TRUE(win32_test::PlantLink(At("to\\link"), At("from"), win32_test::LinkKind::kFolder));
  EXPECT_FALSE(to.MakeSubfolder(Find("from", "link")).IsOpen());

  EXPECT_FALSE(to.DeleteFolder(Find("to", "sub"))) << "not empty";
  ASSERT_TRUE(::DeleteFileW(At("to\\sub\\kept.txt").c_str()));
  EXPECT_FALSE(to.DeleteFolder(Find("to", "link"))) << "a link is no folder";
  EXPECT_FALSE(to.DeleteFolder(Find("to", "file.txt")));
  EXPECT_EQ(win32_test::Read(At("from\\file.txt")), "file");
  EXPECT_TRUE(to.DeleteFolder(Find("to", "sub")));
  EXPECT_FALSE(win32_test::Exists(At("to\\sub")));

  EXPECT_FALSE(platform::DeleteFolder(Path("from"))) << "not empty";
  EXPECT_FALSE(platform::DeleteFolder(Path("from\\file.txt"))) << "a file";
  EXPECT_FALSE(platform::DeleteFolder(Path("to\\link"))) << "a link";
  EXPECT_TRUE(win32_test::Exists(At("to\\link")));
  EXPECT_EQ(win32_test::Read(At("from\\sub\\deeper\\inner.txt")), "inner");
  ASSERT_TRUE(::CreateDirectoryW(At("empty").c_str(), nullptr));
  EXPECT_TRUE(platform::DeleteFolder(Path("EMPTY\\")));
  EXPECT_FALSE(platform::DeleteFolder(Path("empty")));
}

TEST_F(FolderMovesWin32Test, AListedFolderStaysAndIsListedAgainFromItsHandle) {
  platform::FolderListing listing = platform::FolderListing::Open(Path("to"));
  ASSERT_TRUE(listing.IsOpen());
  // While it is listed, nobody can rename or delete it.
  EXPECT_FALSE(::MoveFileW(At("to").c_str(), At("renamed").c_str()));
  EXPECT_FALSE(::RemoveDirectoryW(At("to").c_str()));
  ASSERT_TRUE(win32_test::Write(At("to\\later.txt"), "later"));
  const auto names = [](platform::FolderListing found) {
    std::set<std::string> all;
    platform::FolderEntry entry;
    while (found.Next(entry)) {
      all.insert(entry.ExactName());
    }
    return all;
  };
  const std::set<std::string> expected = {".", "..", "later.txt"};
  EXPECT_EQ(names(listing.Reopen()), expected);
  EXPECT_EQ(names(listing.Reopen()), expected) << "each from the first entry";
  EXPECT_FALSE(platform::FolderListing().Reopen().IsOpen());
}

}  // namespace

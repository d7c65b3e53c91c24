// Mirroring a folder tree in another folder through open listings: moving entries (files, links
// themselves, whole folders) without ever replacing anything, making and opening folders of the
// same names, removing empty folders, and names that the ANSI code page cannot spell.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/folder_listing.h"
#include "tests/support/file_bytes.h"
#include "tests/support/system_root_fixture.h"

namespace {

namespace fs = std::filesystem;

class FolderMovesTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();
    fs::create_directories(OnDriveC("from/sub/deeper"));
    fs::create_directories(OnDriveC("to"));
    ASSERT_TRUE(test_support::WriteFile(OnDriveC("from/file.txt"), "file"));
    ASSERT_TRUE(test_support::WriteFile(OnDriveC("from/sub/deeper/inner.txt"), "inner"));
    ASSERT_TRUE(test_support::WriteFile(OnDriveC("from/\xe4\xb8\xad.txt"), "wide"));
    fs::create_symlink(OnDriveC("from/sub"), OnDriveC("from/link"));
  }
  // The entry of the given exact name in the folder (a Windows path).
  static platform::FolderEntry Find(const std::string& folder, const std::string& exactName) {
    platform::FolderListing listing = platform::FolderListing::Open(folder);
    platform::FolderEntry entry;
    while (listing.Next(entry)) {
      if (entry.ExactName() == exactName) {
        return entry;
      }
    }
    ADD_FAILURE() << exactName << " not listed";
    return entry;
  }
};

TEST_F(FolderMovesTest, EntriesMoveWholeAndNeverReplace) {
  const platform::FolderListing from = platform::FolderListing::Open("C:\\from");
  const platform::FolderListing to = platform::FolderListing::Open("C:\\to");
  ASSERT_TRUE(from.IsOpen() && to.IsOpen());
  for (const char* name : {"file.txt", "sub", "link", "\xe4\xb8\xad.txt"}) {
    SCOPED_TRACE(name);
    const platform::FolderEntry entry = Find("C:\\from", name);
    if (std::string(name) == "\xe4\xb8\xad.txt") {
      EXPECT_EQ(entry.Name(), "?.txt") << "Windows-1252 cannot spell it";
    }
    EXPECT_TRUE(from.MoveEntry(entry, to));
    EXPECT_FALSE(from.MoveEntry(entry, to)) << "gone from the source";
  }
  std::string bytes;
  ASSERT_TRUE(test_support::ReadFile(OnDriveC("to/sub/deeper/inner.txt"), bytes));
  EXPECT_EQ(bytes, "inner");
  EXPECT_TRUE(fs::is_symlink(OnDriveC("to/link")));
  EXPECT_TRUE(fs::exists(OnDriveC("to/\xe4\xb8\xad.txt")));
  EXPECT_TRUE(fs::is_empty(OnDriveC("from")));

  // A name that is taken in the destination is never replaced.
  ASSERT_TRUE(test_support::WriteFile(OnDriveC("from/file.txt"), "second"));
  EXPECT_FALSE(from.MoveEntry(Find("C:\\from", "file.txt"), to));
  ASSERT_TRUE(test_support::ReadFile(OnDriveC("to/file.txt"), bytes));
  EXPECT_EQ(bytes, "file");
  ASSERT_TRUE(test_support::ReadFile(OnDriveC("from/file.txt"), bytes));
  EXPECT_EQ(bytes, "second");
}

TEST_F(FolderMovesTest, MirrorFoldersAreMadeOrTakenAndRemovedWhenEmpty) {
  const platform::FolderListing to = platform::FolderListing::Open("C:\\to");
  const platform::FolderEntry sub = Find("C:\\from", "sub");
  platform::FolderListing made = to.MakeSubfolder(sub);
  ASSERT_TRUE(made.IsOpen());
  ASSERT_TRUE(test_support::WriteFile(OnDriveC("to/sub/kept.txt"), "kept"));
  platform::FolderListing taken = to.MakeSubfolder(sub);
  ASSERT_TRUE(taken.IsOpen()) << "an existing folder is taken";
  EXPECT_TRUE(fs::exists(OnDriveC("to/sub/kept.txt")));

  // A file or a link where the folder should be is not taken.
  ASSERT_TRUE(test_support::WriteFile(OnDriveC("to/file.txt"), "a file"));
  EXPECT_FALSE(to.MakeSubfolder(Find("C:\\from", "file.txt")).IsOpen());
  fs::create_symlink(OnDriveC("from"), OnDriveC("to/link"));
  EXPECT_FALSE(to.MakeSubfolder(Find("C:\\from", "link")).IsOpen());

  EXPECT_FALSE(to.DeleteFolder(Find("C:\\to", "sub"))) << "not empty";
  fs::remove(OnDriveC("to/sub/kept.txt"));
  EXPECT_FALSE(to.DeleteFolder(Find("C:\\to", "link"))) << "a link is no folder";
  EXPECT_TRUE(fs::exists(OnDriveC("from/file.txt")));
  EXPECT_TRUE(to.DeleteFolder(Find("C:\\to", "sub")));
  EXPECT_FALSE(fs::exists(OnDriveC("to/sub")));

  EXPECT_FALSE(platform::DeleteFolder("C:\\from")) << "not empty";
  EXPECT_FALSE(platform::DeleteFolder("C:\\from\\file.txt")) << "a file";
  fs::create_directory(OnDriveC("empty"));
  EXPECT_TRUE(platform::DeleteFolder("C:\\empty"));
  EXPECT_FALSE(platform::DeleteFolder("C:\\empty"));
}

}  // namespace

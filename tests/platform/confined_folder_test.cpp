// Tests of writing below a confined folder: links in the way are replaced and never followed,
// only plain files and folders appear, and unfinished files are removed.
#include "platform/confined_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/posix/tree_snapshot.h"
#include "tests/support/system_root_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::ConfinedFileAttributes;
using platform::ConfinedFolder;

// Writes files and folders below C:\Base and checks both what appears there and that nothing else
// in the system root changes. Setup makes a folder beside the base with a victim file, which the
// tests use as the target of planted links. Most checks compare a listing of the base with exact
// text, and a snapshot of the rest of the root taken before the writes with one taken after. The
// base itself is not made in setup: opening it creates it, and tests that plant something in it
// create it first.
class ConfinedFolderTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();  // the skeleton first, so snapshots compare like with like
    ASSERT_TRUE(fs::create_directories(OnDriveC("Outside")));
    ASSERT_TRUE(test_support::WriteFile(OnDriveC("Outside/victim.txt"), "untouched"));
    base_ = OnDriveC("Base");
  }

  // Writes `data` as the file `names` below C:\Base; true when committed.
  bool WriteFile(const std::vector<std::string>& names, const std::string& data,
                 const ConfinedFileAttributes& attributes = {}) {
    // The base is opened anew for each file, so a second write to the same tree meets the folders
    // that the first one left.
    ConfinedFolder folder = ConfinedFolder::Open("C:\\Base");
    platform::ConfinedFile file = folder.CreateFile(names, attributes);
    // The order matters: nothing is written to a file that did not open, and a short or failed
    // write never reaches Commit, which leaves the file to be removed when it goes out of scope.
    return file.IsOpen() && file.Write(data.data(), data.size()) && file.Commit();
  }

  std::string Read(const std::string& native) {
    std::string data;
    test_support::ReadFile(native, data);
    return data;
  }

  mode_t Mode(const std::string& native) {
    // Zeroed first, so a failed lstat gives mode 0. A check that bits are absent would then pass
    // for a missing file and needs a second check that some bit is set.
    struct stat st {};
    ::lstat(native.c_str(), &st);
    return st.st_mode;
  }

  // The base is handed over as the part to leave out, since the tests change it between two
  // snapshots that must be equal.
  std::map<std::string, std::string> Outside() { return test_tree::Snapshot(Root(), base_); }

  std::string base_;
};

TEST_F(ConfinedFolderTest, OpensAnExistingBaseOrCreatesOneLevel) {
  EXPECT_TRUE(ConfinedFolder::Open("C:\\Outside").IsOpen());
  EXPECT_TRUE(ConfinedFolder::Open("C:\\Base").IsOpen());
  EXPECT_TRUE(fs::is_directory(base_));
  // Two levels are missing here. Only the last level may be created, so the call fails and must
  // not leave the first one behind.
  EXPECT_FALSE(ConfinedFolder::Open("C:\\Missing\\Deeper").IsOpen());
  EXPECT_FALSE(fs::exists(OnDriveC("Missing")));
  EXPECT_FALSE(ConfinedFolder::Open("C:\\Outside\\victim.txt").IsOpen());
  EXPECT_FALSE(ConfinedFolder::Open("C:\\bad|name").IsOpen());
}

TEST_F(ConfinedFolderTest, TheBaseMayBeReachedThroughALink) {
  // A link in the path of the base itself is followed, unlike a link met below the base.
  fs::create_directory_symlink(OnDriveC("Outside"), OnDriveC("Chosen"));
  EXPECT_TRUE(ConfinedFolder::Open("C:\\Chosen").CreateFolders({"made"}));
  EXPECT_TRUE(fs::is_directory(OnDriveC("Outside/made")));
}

TEST_F(ConfinedFolderTest, WritesNestedFilesWithTheirNames) {
  const auto before = Outside();
  EXPECT_TRUE(WriteFile({"a", "b", "c.txt"}, "deep"));
  EXPECT_TRUE(WriteFile({"a", "top.txt"}, "top"));
  EXPECT_TRUE(WriteFile({"r\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93.txt"}, "utf8"));
  // In a listing a folder ends in a slash and a file is followed by its content, so one comparison
  // covers names, kinds and bytes.
  EXPECT_EQ(
      test_tree::Listing(base_),
      "a/\na/b/\na/b/c.txt=deep\na/top.txt=top\nr\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93.txt=utf8\n");
  EXPECT_EQ(Outside(), before);
}

TEST_F(ConfinedFolderTest, RefusesNamesThatAreNotSingleLevels) {
  // The first row has no name at all and the second an empty one; the others hold dot names,
  // separators, characters that Windows forbids in names, and a control character.
  const std::vector<std::vector<std::string>> refused = {
      {},      {""},     {"."},   {".."},  {"..", "x"},
      {"a/b"}, {"a\\b"}, {"a:b"}, {"a?"},  {"a*"},
      {"a<"},  {"a>"},   {"a|"},  {"a\""}, {std::string("a\x01")}};
  const auto before = Outside();
  for (const auto& names : refused) {
    EXPECT_FALSE(WriteFile(names, "x")) << (names.empty() ? "(none)" : names[0]);
  }
  // A good first level does not excuse a bad one after it: the whole call reports failure.
  EXPECT_FALSE(ConfinedFolder::Open("C:\\Base").CreateFolders({"ok", ".."}));
  EXPECT_EQ(Outside(), before);
}

TEST_F(ConfinedFolderTest, ReplacesPlantedLinksInsteadOfFollowingThem) {
  fs::create_directories(base_);
  fs::create_directory_symlink(OnDriveC("Outside"), base_ + "/dir");
  fs::create_symlink(OnDriveC("Outside/victim.txt"), base_ + "/file.txt");
  // Creating a file through this link would make new.txt in the outside folder, which the snapshot
  // comparison would show.
  fs::create_symlink(OnDriveC("Outside/new.txt"), base_ + "/dangling.txt");
  // Taken after the links are planted and before the writes, so any difference comes from the
  // writes.
  const auto before = Outside();
  EXPECT_TRUE(WriteFile({"dir", "x.txt"}, "in base"));
  EXPECT_TRUE(WriteFile({"file.txt"}, "replaced"));
  EXPECT_TRUE(WriteFile({"dangling.txt"}, "new"));
  EXPECT_EQ(test_tree::Listing(base_),
            "dangling.txt=new\ndir/\ndir/x.txt=in base\nfile.txt=replaced\n");
  EXPECT_EQ(Outside(), before);
}

TEST_F(ConfinedFolderTest, ReplacesSpecialFilesWithoutOpeningThem) {
  fs::create_directories(base_);
  // Opening a pipe for writing blocks until a reader comes, so code that opened it would hang
  // here. One pipe stands where a file goes, the other where a folder goes.
  ASSERT_EQ(::mkfifo((base_ + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((base_ + "/pipedir").c_str(), 0644), 0);
  EXPECT_TRUE(WriteFile({"pipe"}, "plain"));
  EXPECT_TRUE(ConfinedFolder::Open("C:\\Base").CreateFolders({"pipedir", "sub"}));
  EXPECT_EQ(test_tree::Listing(base_), "pipe=plain\npipedir/\npipedir/sub/\n");
}

TEST_F(ConfinedFolderTest, ReplacingNeverWritesThroughAHardLink) {
  fs::create_directories(base_);
  // Both names share one inode. Truncating and rewriting shared.txt in place would change the
  // victim too, so the new content needs a file of its own.
  fs::create_hard_link(OnDriveC("Outside/victim.txt"), base_ + "/shared.txt");
  EXPECT_TRUE(WriteFile({"shared.txt"}, "new"));
  EXPECT_EQ(Read(base_ + "/shared.txt"), "new");
  EXPECT_EQ(Read(OnDriveC("Outside/victim.txt")), "untouched");
}

// A folder in the way of a file, or a file in the way of a folder, stays; a read-only file is
// replaced (the package decides the new file's attribute).
TEST_F(ConfinedFolderTest, KeepsWhatCannotBeReplaced) {
  fs::create_directories(base_ + "/folder.txt");
  ASSERT_TRUE(test_support::WriteFile(base_ + "/readonly.txt", "old"));
  ASSERT_TRUE(test_support::WriteFile(base_ + "/file", "file"));
  fs::permissions(base_ + "/readonly.txt", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(WriteFile({"folder.txt"}, "x"));
  EXPECT_TRUE(WriteFile({"readonly.txt"}, "x"));
  EXPECT_FALSE(WriteFile({"file", "inside.txt"}, "x"));
  EXPECT_FALSE(ConfinedFolder::Open("C:\\Base").CreateFolders({"file"}));
  EXPECT_EQ(test_tree::Listing(base_), "file=file\nfolder.txt/\nreadonly.txt=x\n");
}

TEST_F(ConfinedFolderTest, AppliesTimeReadOnlyAndSafeAccessBits) {
  ConfinedFileAttributes attributes;
  attributes.modifiedTime = 1600000000;
  // 07755 is 0755 plus the setuid, setgid and sticky bits (07000), which must be dropped while the
  // owner's 0700 stays.
  attributes.unixPermissions = 07755;
  ASSERT_TRUE(WriteFile({"tool"}, "x", attributes));
  attributes.readOnly = true;
  // Cleared so that the read-only flag alone decides the access bits of the second file.
  attributes.unixPermissions.reset();
  ASSERT_TRUE(WriteFile({"locked"}, "y", attributes));

  struct stat st {};
  ASSERT_EQ(::stat((base_ + "/tool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1600000000);
  EXPECT_EQ(st.st_mode & 07000, 0u) << "no setuid, setgid or sticky bit";
  EXPECT_EQ(st.st_mode & 0700, 0700u);
  EXPECT_EQ(Mode(base_ + "/locked") & 0222, 0u);
  // Rules out a mode of 0 from a failed lstat, which would satisfy the line above.
  EXPECT_NE(Mode(base_ + "/locked") & 0400, 0u);
}

TEST_F(ConfinedFolderTest, RemovesAFileThatWasNotCommitted) {
  {
    ConfinedFolder folder = ConfinedFolder::Open("C:\\Base");
    // The file is destroyed at the end of this block without a Commit, and that removes it. The
    // folder made on the way to it stays.
    platform::ConfinedFile file = folder.CreateFile({"sub", "partial.bin"}, {});
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.Write("half", 4));
  }
  EXPECT_EQ(test_tree::Listing(base_), "sub/\n");
}

}  // namespace

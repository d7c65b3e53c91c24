// Files the process made itself: exclusive creation, appending, emptying, readers of the same
// file, removal only of the file itself.
#include "platform/owned_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/system_root_fixture.h"

namespace {

// Checks that an OwnedFile stays tied to the file it created. The tests use the class through
// Windows paths and change the same folder behind its back through OnDriveC, then compare what the
// handle sees with what the disk holds. CreateNew comes first; Append, Clear and OpenReader then
// work on the created file whatever its name has become, while Remove must spare a different file
// under that name.
class OwnedFileTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();
  }
  static std::string Read(const platform::InputFile& file) {
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    const std::int64_t n = file.ReadAt(0, bytes.data(), bytes.size());
    // A negative count gives an empty string and a short read drops the NUL padding, so both show
    // up as a plain mismatch in the caller.
    bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return bytes;
  }
};

TEST_F(OwnedFileTest, NothingThatExistsIsOpened) {
  ASSERT_TRUE(test_support::WriteFile(OnDriveC("file.zip"), "planted"));
  std::filesystem::create_directory(OnDriveC("folder.zip"));
  ASSERT_TRUE(test_support::WriteFile(OnDriveC("victim.txt"), "victim"));
  std::filesystem::create_symlink(OnDriveC("victim.txt"), OnDriveC("link.zip"));
  // Creation has to fail on the link itself; following it would make nowhere.txt, which is checked
  // for at the end.
  std::filesystem::create_symlink(OnDriveC("nowhere.txt"), OnDriveC("dangling.zip"));
  for (const char* path : {"C:\\file.zip", "C:\\folder.zip", "C:\\link.zip", "C:\\dangling.zip",
                           "C:\\missing\\new.zip", "C:\\bad|name.zip", ""}) {
    SCOPED_TRACE(path);
    platform::OwnedFile file = platform::OwnedFile::CreateNew(path);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Append("x", 1));
  }
  std::string bytes;
  // A closed handle alone does not prove that the old file was left intact, since it could have
  // been emptied before the refusal, so the contents are read again.
  ASSERT_TRUE(test_support::ReadFile(OnDriveC("file.zip"), bytes));
  EXPECT_EQ(bytes, "planted");
  ASSERT_TRUE(test_support::ReadFile(OnDriveC("victim.txt"), bytes));
  EXPECT_EQ(bytes, "victim");
  EXPECT_FALSE(std::filesystem::exists(OnDriveC("nowhere.txt")));
}

TEST_F(OwnedFileTest, WrittenReadAndEmptiedThroughItsHandle) {
  platform::OwnedFile file = platform::OwnedFile::CreateNew("C:\\new.zip");
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Path(), "C:\\new.zip");
  EXPECT_EQ(file.Size(), 0u);
  ASSERT_TRUE(file.Append("hello ", 6));
  ASSERT_TRUE(file.Append("world", 5));
  // The lengths leave out the literals' closing NUL: 6 + 5 = 11.
  EXPECT_EQ(file.Size(), 11u);
  EXPECT_TRUE(file.Flush());
  EXPECT_EQ(Read(file.OpenReader()), "hello world");

  // Swapped under its name: the handle still reaches the file this process made.
  std::filesystem::rename(OnDriveC("new.zip"), OnDriveC("moved.zip"));
  // The two files differ in content, so a reader opened by name would return "swapped in".
  ASSERT_TRUE(test_support::WriteFile(OnDriveC("new.zip"), "swapped in"));
  EXPECT_EQ(Read(file.OpenReader()), "hello world");

  ASSERT_TRUE(file.Clear());
  EXPECT_EQ(file.Size(), 0u);
  // The new bytes must start at offset 0: a write position left at 11 would give a 16-byte file
  // with a gap before "again".
  ASSERT_TRUE(file.Append("again", 5));
  EXPECT_EQ(Read(file.OpenReader()), "again");
  std::string bytes;
  ASSERT_TRUE(test_support::ReadFile(OnDriveC("moved.zip"), bytes));
  EXPECT_EQ(bytes, "again");
}

TEST_F(OwnedFileTest, RemovalTakesOnlyTheFileItself) {
  platform::OwnedFile own = platform::OwnedFile::CreateNew("C:\\own.zip");
  ASSERT_TRUE(own.IsOpen());
  EXPECT_TRUE(own.Remove());
  // Removing also closes the handle.
  EXPECT_FALSE(own.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(OnDriveC("own.zip")));

  platform::OwnedFile swapped = platform::OwnedFile::CreateNew("C:\\swapped.zip");
  ASSERT_TRUE(swapped.IsOpen());
  std::filesystem::remove(OnDriveC("swapped.zip"));
  ASSERT_TRUE(test_support::WriteFile(OnDriveC("swapped.zip"), "someone else's"));
  // Success here means that the created file is gone, not that something was deleted by this call;
  // the other file's contents are checked below.
  EXPECT_TRUE(swapped.Remove()) << "its own name no longer names it";
  std::string bytes;
  ASSERT_TRUE(test_support::ReadFile(OnDriveC("swapped.zip"), bytes));
  EXPECT_EQ(bytes, "someone else's");
}

}  // namespace

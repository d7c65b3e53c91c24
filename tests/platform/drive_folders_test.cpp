// The drives of the system root as native folders, and a picked native folder's Windows path.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/drive_folders.h"
#include "tests/support/system_root_fixture.h"

namespace {

namespace fs = std::filesystem;

// Checks the mapping between the drive_x folders of the system root and Windows drives in both
// directions: listing the drives with their native folders, and turning a native folder into a
// Windows path. Setup makes the skeleton, which supplies drive C; each test adds further drives
// and decoys.
class DriveFoldersTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();
  }
};

TEST_F(DriveFoldersTest, DrivesInLetterOrder) {
  // Made out of letter order, so that CDQ cannot come from the order of creation.
  fs::create_directories(Root() + "/drive_q");
  fs::create_directories(Root() + "/drive_d");
  fs::create_directories(Root() + "/drive_cd");  // not a drive
  std::string letters;
  for (const auto& drive : platform::posix::DriveFolders()) {
    letters += drive.letter;
    // Q - A + a gives q, so drive Q must lie in drive_q.
    EXPECT_EQ(drive.native, Root() + "/drive_" + static_cast<char>(drive.letter - 'A' + 'a'));
  }
  EXPECT_EQ(letters, "CDQ");
}

TEST_F(DriveFoldersTest, WindowsPathOfAPickedFolder) {
  fs::create_directories(OnDriveC("Giochi/Città"));
  fs::create_directories(Root() + "/drive_d/Apps");
  fs::create_directories(Root() + "/drive_c2/x");
  const std::string outside = Root() + "/outside";
  fs::create_directories(outside);
  fs::create_directory_symlink(OnDriveC("Giochi"), Root() + "/link-to-giochi");
  fs::create_directory_symlink(outside, OnDriveC("link-outside"));
  struct Case {
    std::string native;
    std::optional<std::u16string> windows;
  };
  // A path is judged by where its links lead. drive_c2 must not pass for drive C because its name
  // begins the same way, and a missing folder has no Windows path.
  const Case cases[] = {
      {Root() + "/drive_c", u"C:\\"},
      {Root() + "/drive_d/", u"D:\\"},
      {Root() + "/drive_d/Apps", u"D:\\Apps"},
      {OnDriveC("Giochi/Città"), u"C:\\Giochi\\Città"},
      {Root() + "/link-to-giochi", u"C:\\Giochi"},  // where it really lies
      {OnDriveC("link-outside"), std::nullopt},
      {outside, std::nullopt},
      {Root() + "/drive_c2/x", std::nullopt},
      {OnDriveC("missing"), std::nullopt},
      {"/", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.native);
    EXPECT_EQ(platform::posix::WindowsFolderOf(c.native), c.windows);
  }
}

}  // namespace

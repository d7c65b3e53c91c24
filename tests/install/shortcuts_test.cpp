// Shortcut files on the all-users desktop and Start Menu, read back with lnkinfo, and the shell's
// change notification that follows each.
#include "install/shortcuts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/shell_notify_log.h"
#include "platform/posix/system_root.h"
#include "tests/support/posix/lnkinfo_reader.h"
#include "tests/support/system_root_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::posix::ShellChangeNotice;

// Creates shortcuts through the desktop, Start Menu and plain link calls, then inspects the files
// and the recorded shell notifications. SetUp prepares the folder skeleton and empties the record,
// so Notices returns what the test's own calls caused. Links are requested by Windows path but
// looked up as native files below the fixture's drive C. ExpectProductLink reads a link's fields
// back, and SameNotice compares a notification's events, flags and path.
constexpr char kTarget[] =
    "C:\\Program Files (x86)\\Tessaron Pellomar Transfer\\Tessaron Pellomar Transfer.exe";
constexpr char kTargetFolder[] = "C:\\Program Files (x86)\\Tessaron Pellomar Transfer";
constexpr char kDesktopLink[] = "C:\\Users\\Public\\Desktop\\Tessaron Pellomar Transfer.lnk";
constexpr char kStartMenuLink[] =
    "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Tessaron Pellomar Transfer.lnk";
constexpr std::uint32_t kCreateEvents = 0x80000002u;  // created, not by the file system
constexpr std::uint32_t kFlushPathA = 0x1001u;        // flush, narrow path

class ShortcutsTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    platform::posix::SystemRoot();  // the skeleton, known folders included
    // Emptied after the skeleton is built, so that the exact notice counts in the tests cover only
    // their own calls.
    platform::posix::ClearRecordedShellChanges();
  }
  std::string DesktopFile() const { return OnDriveC("Users/Public/Desktop/") + kLinkFile; }
  std::string StartMenuFile() const {
    return OnDriveC("ProgramData/Microsoft/Windows/Start Menu/") + kLinkFile;
  }
  static std::vector<ShellChangeNotice> Notices() {
    return platform::posix::RecordedShellChanges();
  }
  static constexpr char kLinkFile[] = "Tessaron Pellomar Transfer.lnk";
};

void ExpectProductLink(const std::string& nativePath) {
  SCOPED_TRACE(nativePath);
  const auto fields = ReadWithLnkinfo(nativePath);
  // A failed ASSERT leaves only this helper: the field lookups below are skipped, but the calling
  // test goes on to its next link.
  ASSERT_TRUE(fields) << "lnkinfo (liblnk-utils) could not read the link";
  EXPECT_EQ(fields->at("Local path"), kTarget);
  EXPECT_EQ(fields->at("Working directory"), kTargetFolder);
  EXPECT_EQ(fields->at("Icon location"), kTarget);
  EXPECT_EQ(fields->at("Icon index"), "0");
  EXPECT_EQ(fields->at("Drive type"), "Fixed (3)");
  // The description's four bytes are the word for "description" in code page 936.
  const auto chinese = ReadWithLnkinfo(nativePath, "windows-936");
  ASSERT_TRUE(chinese);
  EXPECT_EQ(chinese->at("Description"), "\u63cf\u8ff0");
}

bool SameNotice(const ShellChangeNotice& notice, const std::string& path) {
  return notice.events == kCreateEvents && notice.flags == kFlushPathA && notice.path == path;
}

TEST_F(ShortcutsTest, DesktopAndStartMenuLinksPointAtTheProduct) {
  CreateDesktopShortcut(kTarget, "Tessaron Pellomar Transfer", 0);
  CreateStartMenuShortcut(kTarget, "Tessaron Pellomar Transfer", 0);

  ExpectProductLink(DesktopFile());
  ExpectProductLink(StartMenuFile());
  // Directly in the Start Menu folder, next to its Programs folder, not inside it.
  EXPECT_TRUE(fs::is_directory(OnDriveC("ProgramData/Microsoft/Windows/Start Menu/Programs")));
  EXPECT_FALSE(
      fs::exists(OnDriveC("ProgramData/Microsoft/Windows/Start Menu/Programs/") + kLinkFile));

  const auto notices = Notices();
  // The count is asserted before the list is indexed, and the order must follow the calls: desktop
  // first, then Start Menu.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_TRUE(SameNotice(notices[0], kDesktopLink)) << notices[0].path;
  EXPECT_TRUE(SameNotice(notices[1], kStartMenuLink)) << notices[1].path;
}

TEST_F(ShortcutsTest, SecondRunReplacesTheLinks) {
  // This first link has another target and icon index 4, so a field left over from it would fail
  // the product check below.
  CreateDesktopShortcut("C:\\Old\\old.exe", "Tessaron Pellomar Transfer", 4);
  {
    // The inner scope closes the stream, so all the junk is in the file before the shortcut call
    // replaces it.
    std::ofstream junk(StartMenuFile(), std::ios::binary);
    junk << std::string(4096, 'j');
  }
  CreateDesktopShortcut(kTarget, "Tessaron Pellomar Transfer", 0);
  CreateStartMenuShortcut(kTarget, "Tessaron Pellomar Transfer", 0);

  ExpectProductLink(DesktopFile());
  ExpectProductLink(StartMenuFile());
  // Writing over the junk without truncating could leave its tail behind a shorter link, which the
  // field checks might not notice. Equal sizes rule that out.
  EXPECT_EQ(fs::file_size(DesktopFile()), fs::file_size(StartMenuFile()));
}

TEST_F(ShortcutsTest, LinkPathMustFitTwoHundredSixtyBytes) {
  const std::string folder = "C:\\Users\\Public\\Desktop\\";
  struct Case {
    std::size_t pathBytes;  // the link path's length without its terminator
    bool written;
  };
  // 259 bytes and the terminator fill 260 exactly, so that is the longest path written; a path of
  // 260 bytes would need 261.
  for (const Case c : {Case{259, true}, Case{260, false}, Case{300, false}}) {
    SCOPED_TRACE(c.pathBytes);
    platform::posix::ClearRecordedShellChanges();
    // The folder takes 24 bytes and ".lnk" takes 4, so a path of 259 bytes needs a name of 231.
    const std::string name(c.pathBytes - folder.size() - 4, 'n');
    CreateDesktopShortcut(kTarget, name.c_str(), 0);

    // In the 300-byte case the file name alone has 276 bytes, above the 255 Linux usually allows.
    // With an error code, exists returns false there instead of throwing.
    std::error_code tooLongForLinux;
    EXPECT_EQ(fs::exists(OnDriveC("Users/Public/Desktop/") + name + ".lnk", tooLongForLinux),
              c.written);
    // The shell is told in either case, about the whole path.
    const auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(SameNotice(notices[0], folder + name + ".lnk"));
  }
  // A link saved under a shortened name would escape the checks above, but not this count. The
  // single entry is the link from the 259-byte case.
  EXPECT_EQ(std::distance(fs::directory_iterator(OnDriveC("Users/Public/Desktop")),
                          fs::directory_iterator()),
            1);
}

TEST_F(ShortcutsTest, NullTargetWritesNoLinkButTheShellIsTold) {
  // A null argument gives the positive value 87, while a failed save gives a negative one, so a
  // test for negative results alone does not cover both.
  EXPECT_EQ(CreateShellLink(nullptr, kDesktopLink, 0), 87);
  EXPECT_EQ(CreateShellLink(kTarget, nullptr, 0), 87);
  CreateDesktopShortcut(nullptr, "Tessaron Pellomar Transfer", 0);

  EXPECT_FALSE(fs::exists(DesktopFile()));
  const auto notices = Notices();
  // One notice for three calls: the two direct CreateShellLink calls are expected to add none,
  // while the desktop shortcut announces its path although no link was made.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(SameNotice(notices[0], kDesktopLink));
}

TEST_F(ShortcutsTest, MissingFolderOrNameDoesNothing) {
  // SetUp has just built this folder, so it must be removed here to be missing.
  fs::remove_all(OnDriveC("Users/Public/Desktop"));
  CreateDesktopShortcut(kTarget, "Tessaron Pellomar Transfer", 0);
  CreateStartMenuShortcut(kTarget, nullptr, 0);

  EXPECT_FALSE(fs::exists(DesktopFile()));
  EXPECT_TRUE(fs::is_empty(OnDriveC("ProgramData/Microsoft/Windows/Start Menu/Programs")));
  EXPECT_TRUE(Notices().empty());
}

TEST_F(ShortcutsTest, WorkingFolderIsTheTargetUpToItsLastBackslash) {
  // The second backslash is at index 263, beyond the searched indexes 0 to 258.
  const std::string longTarget = "C:\\" + std::string(260, 'a') + "\\" + std::string(20, 'b');
  struct Case {
    std::string target;
    std::string workingFolder;
  };
  const Case cases[] = {
      {"C:\\Tools\\run.exe", "C:\\Tools"},
      {"C:\\run.exe", "C:"},
      {"run.exe", "run.exe"},  // no backslash: the whole target
      // Only the first 259 characters are searched: the last backslash there is at 2.
      {longTarget, "C:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // Every case writes the same link file. Without the ASSERT, a failed call would leave the
    // previous case's link to be read and compared.
    ASSERT_EQ(CreateShellLink(c.target.c_str(), kDesktopLink, 7), 0);
    const auto fields = ReadWithLnkinfo(DesktopFile());
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->at("Working directory"), c.workingFolder);
    EXPECT_EQ(fields->at("Icon location"), c.target);
    EXPECT_EQ(fields->at("Icon index"), "7");
  }
}

TEST_F(ShortcutsTest, LinkThatCannotBeSavedIsAFailure) {
  fs::create_directory(DesktopFile());  // a folder where the file should go
  EXPECT_LT(CreateShellLink(kTarget, kDesktopLink, 0), 0);
  EXPECT_LT(CreateShellLink(kTarget, "C:\\No Such Folder\\x.lnk", 0), 0);
  // A link path must fit a path buffer of 260 characters, terminator included.
  const std::string folder = "C:\\Users\\Public\\";
  // The folder has 16 characters, so 16 + 240 + 4 gives 260, one too many, and 239 gives 259. The
  // file name of 244 bytes is still within the usual Linux limit of 255, so the refusal has to
  // come from the path rule and not from the file system.
  const std::string tooLong = folder + std::string(240, 'n') + ".lnk";  // 260 characters
  const std::string fits = folder + std::string(239, 'n') + ".lnk";
  EXPECT_LT(CreateShellLink(kTarget, tooLong.c_str(), 0), 0);
  EXPECT_EQ(CreateShellLink(kTarget, fits.c_str(), 0), 0);
  EXPECT_TRUE(fs::exists(OnDriveC("Users/Public/") + std::string(239, 'n') + ".lnk"));
  EXPECT_FALSE(fs::exists(OnDriveC("Users/Public/") + std::string(240, 'n') + ".lnk"));
  // A failed save must not create the missing parent folder on the way.
  EXPECT_FALSE(fs::exists(OnDriveC("No Such Folder")));
}

}  // namespace

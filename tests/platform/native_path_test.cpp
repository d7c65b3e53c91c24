// Drive mapping: Windows paths to native paths inside the system root and back.
#include "platform/posix/native_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "tests/support/system_root_fixture.h"

namespace {

using platform::posix::FromNativePath;
using platform::posix::ToNativePath;

// Runs tables of path pairs through ToNativePath and FromNativePath, then checks that a drive is
// there once its folder under the root is. Root() is only known at run time, so the tables write
// it as "@" and each loop puts the real root in before comparing. An empty result means that a
// path has no counterpart on the other side.
class NativePathTest : public SystemRootFixture {};

TEST_F(NativePathTest, MapsWindowsPaths) {
  const struct {
    std::string windows;
    std::string native;  // "" stays "", "@" stands for the root
  } cases[] = {
      {"C:\\a\\b", "@/drive_c/a/b"},
      {"c:/a/b", "@/drive_c/a/b"},
      {"D:\\x\\y.txt", "@/drive_d/x/y.txt"},
      {"\\a\\b", "@/drive_c/a/b"},
      {"/a", "@/drive_c/a"},
      {"C:\\", "@/drive_c"},
      {"C:", "@/drive_c"},
      {"C:a", "@/drive_c/a"},
      {"C:\\a\\", "@/drive_c/a/"},
      {"C:\\Program Files (x86)\\T", "@/drive_c/Program Files (x86)/T"},
      {"C:\\a\\.\\b\\..\\c", "@/drive_c/a/c"},
      {"C:\\..\\..\\etc\\passwd", "@/drive_c/etc/passwd"},  // never above the drive
      {"C:\\a\\\\b", "@/drive_c/a/b"},
      {"C:\\name. \\x.", "@/drive_c/name/x"},    // trailing dots and blanks go, as on Windows
      {"C:\\caf\xe9", "@/drive_c/caf\xc3\xa9"},  // ANSI text names a UTF-8 file
      {"\\\\?\\C:\\a", "@/drive_c/a"},
      {"relative\\x\\y", "relative/x/y"},
      {"x.txt", "x.txt"},
      {"", ""},
      {"\\\\server\\share\\a", ""},
      {"C:\\a?b", ""},
      {"C:\\a*", ""},
      {"C:\\a:b", ""},
      {"C:\\a<b>", ""},
      {"C:\\a|b", ""},
      {"C:\\a\"b", ""},
      {"C:\\a\tb", ""},
      {"rel?x", ""},
      {std::string("C:\\a\0b", 6), "@/drive_c/a"},  // a C string ends at its NUL
  };
  for (const auto& c : cases) {
    std::string expected = c.native;
    // With a root of "/tmp/r", "@/drive_c/a" becomes "/tmp/r/drive_c/a"; relative results and ""
    // are compared as they stand.
    if (!expected.empty() && expected[0] == '@') {
      expected = Root() + expected.substr(1);
    }
    EXPECT_EQ(ToNativePath(c.windows), expected) << c.windows;
  }
}

// The way back can lose information: a character outside the code page becomes '?', which
// ToNativePath refuses, so such a path does not survive a round trip.
TEST_F(NativePathTest, MapsNativePathsBack) {
  const struct {
    std::string native;
    std::string windows;
  } cases[] = {
      {"@/drive_c/a/b", "C:\\a\\b"},
      {"@/drive_c", "C:\\"},
      {"@/drive_d/", "D:\\"},
      {"@/drive_c/caf\xc3\xa9", "C:\\caf\xe9"},
      {"@/drive_c/\xe4\xb8\xad", "C:\\?"},  // not in the code page
      {"rel/x", "rel\\x"},
      {"/etc/passwd", ""},
      {"@/registry/x", ""},
      {"@/drive_cc", ""},
  };
  for (const auto& c : cases) {
    std::string native = c.native;
    // "@/drive_cc" shares its beginning with drive C but must still map to nothing, so a plain
    // prefix match would not pass.
    if (native[0] == '@') {
      native = Root() + native.substr(1);
    }
    EXPECT_EQ(FromNativePath(native), c.windows) << c.native;
  }
}

TEST_F(NativePathTest, DriveExistsWhenItsFolderExists) {
  EXPECT_TRUE(platform::IsFolder("C:\\"));
  EXPECT_FALSE(platform::PathExists("D:\\"));
  // Creating a folder must not bring a missing drive into being on the way.
  EXPECT_FALSE(platform::CreateFolder("D:\\x"));
  ASSERT_EQ(mkdir((Root() + "/drive_d").c_str(), 0755), 0);
  // The lower-case letter has to find drive_d, and the CreateFolder call that failed above now
  // succeeds.
  EXPECT_TRUE(platform::IsFolder("d:\\"));
  EXPECT_TRUE(platform::CreateFolder("D:\\x"));
}

}  // namespace

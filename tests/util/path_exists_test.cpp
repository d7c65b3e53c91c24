// The existence test of files and folders, through the system root.
#include "util/path_exists.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/system_root_fixture.h"

namespace {

using PathExistsTest = SystemRootFixture;

TEST_F(PathExistsTest, FilesAndFoldersExistOthersDoNot) {
  ASSERT_TRUE(platform::CreateFolder("C:\\Data"));
  {
    // The block ends the file object's life before the checks, so they look at the path on disk
    // and not at a file still held here.
    platform::OutputFile file = platform::OutputFile::Create("C:\\Data\\a.txt");
    ASSERT_TRUE(file.IsOpen());
  }
  struct Case {
    const char* path;
    bool exists;
  };
  // A trailing backslash still finds an existing folder; the empty path and a drive root the test
  // never set up count as missing.
  for (const Case& c : {Case{"C:\\Data", true}, Case{"C:\\Data\\a.txt", true},
                        Case{"C:\\Data\\", true}, Case{"C:\\Data\\missing.txt", false},
                        Case{"C:\\Nothing", false}, Case{"", false}, Case{"Q:\\", false}}) {
    EXPECT_EQ(PathExists(c.path), c.exists) << c.path;
  }
  EXPECT_FALSE(PathExists(nullptr));
}

}  // namespace

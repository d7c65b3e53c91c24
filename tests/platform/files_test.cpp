// Files and folders through Windows paths: existence, folders, deletion, writing, reading.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/posix/system_root.h"
#include "tests/support/system_root_fixture.h"

namespace {

class FilesTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    platform::posix::SystemRoot();  // the skeleton, before files are put beside it
  }
  void MakeFile(const std::string& relative, const std::string& content) {
    // Binary mode writes the bytes unchanged, and the temporary stream closes the file at the end
    // of the statement, before a test reads it.
    std::ofstream(OnDriveC(relative), std::ios::binary) << content;
  }
};

TEST_F(FilesTest, PathExists) {
  MakeFile("file.txt", "x");
  // A trailing backslash is accepted after a folder but makes a file's path fail. Wildcards, an
  // empty path and a drive without a folder simply do not exist.
  const struct {
    std::string path;
    bool exists;
    bool folder;
  } cases[] = {
      {"C:\\file.txt", true, false},
      {"c:/FILE.TXT", false, false},  // file names keep their case on this machine
      {"C:\\Program Files (x86)", true, true},
      {"C:\\Program Files (x86)\\", true, true},
      {"C:\\file.txt\\", false, false},
      {"C:\\missing", false, false},
      {"C:\\missing\\deeper", false, false},
      {"", false, false},
      {"C:\\a?", false, false},
      {"Q:\\", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::PathExists(c.path), c.exists) << c.path;
    EXPECT_EQ(platform::IsFolder(c.path), c.folder) << c.path;
  }
}

TEST_F(FilesTest, CreateFolder) {
  // True means that this call made the folder, so the same call fails the second time.
  EXPECT_TRUE(platform::CreateFolder("C:\\Program Files (x86)\\Tessaron Pellomar Transfer"));
  EXPECT_TRUE(platform::IsFolder("C:\\Program Files (x86)\\Tessaron Pellomar Transfer"));
  EXPECT_FALSE(platform::CreateFolder("C:\\Program Files (x86)\\Tessaron Pellomar Transfer"))
      << "exists already";
  EXPECT_FALSE(platform::CreateFolder("C:\\no\\parent")) << "parent missing";
  EXPECT_FALSE(platform::CreateFolder("C:\\bad|name"));
  EXPECT_FALSE(platform::CreateFolder(""));
  MakeFile("plain", "");
  EXPECT_FALSE(platform::CreateFolder("C:\\plain\\sub")) << "parent is a file";
}

TEST_F(FilesTest, DeleteFile) {
  MakeFile("gone.zip", "zip");
  EXPECT_TRUE(platform::DeleteFile("C:\\gone.zip"));
  EXPECT_FALSE(platform::PathExists("C:\\gone.zip"));
  EXPECT_FALSE(platform::DeleteFile("C:\\gone.zip"));
  EXPECT_FALSE(platform::DeleteFile("C:\\Program Files (x86)")) << "never a folder";
  EXPECT_TRUE(platform::IsFolder("C:\\Program Files (x86)"));
}

TEST_F(FilesTest, OutputFileCreatesTruncatesAndWrites) {
  {
    auto file = platform::OutputFile::Create("C:\\out.bin");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Write("long content", 12), 12u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(platform::ReadWholeFile("C:\\out.bin"), "long content");
  {
    // The file already holds 12 bytes. Without truncation the three written below would leave "g
    // content" behind them.
    auto file = platform::OutputFile::Create("C:\\out.bin");
    ASSERT_TRUE(file.IsOpen());
    // The length is given because the literal holds a NUL, at which the string would otherwise
    // end.
    const std::string binary("a\0b", 3);
    EXPECT_EQ(file.Write(binary.data(), binary.size()), 3u);
    platform::OutputFile moved = std::move(file);
    // The handle has passed to the new object; the old one must report closed, so that just one of
    // them closes the file.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
  }  // closed by the destructor
  EXPECT_EQ(platform::ReadWholeFile("C:\\out.bin"), std::string("a\0b", 3));
}

TEST_F(FilesTest, OutputFileFailures) {
  for (const char* path :
       {"C:\\missing\\out.bin", "C:\\Program Files (x86)", "", "C:\\a*b", "Q:\\out.bin"}) {
    auto file = platform::OutputFile::Create(path);
    EXPECT_FALSE(file.IsOpen()) << path;
    // A file that did not open can still be used: writing reports 0 bytes and closing reports
    // failure.
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_FALSE(file.Close());
  }
}

TEST_F(FilesTest, ReadWholeFile) {
  MakeFile("in.txt", "line\r\nline2");
  EXPECT_EQ(platform::ReadWholeFile("C:\\in.txt"), "line\r\nline2");
  MakeFile("empty", "");
  // An empty file gives an empty string, which differs from the nullopt of a missing file or a
  // folder.
  EXPECT_EQ(platform::ReadWholeFile("C:\\empty"), "");
  EXPECT_EQ(platform::ReadWholeFile("C:\\missing"), std::nullopt);
  EXPECT_EQ(platform::ReadWholeFile("C:\\Program Files (x86)"), std::nullopt);
}

TEST_F(FilesTest, TempFolderIsPrivateAndMadeAgain) {
  const std::string temp = platform::TempFolder();
  const std::string login = platform::posix::LoginName();
  EXPECT_EQ(temp, "C:\\Users\\" + login + "\\AppData\\Local\\Temp\\");
  EXPECT_TRUE(platform::IsFolder(temp));
  const std::string native = OnDriveC("Users/" + login + "/AppData/Local/Temp");
  struct stat st {};
  ASSERT_EQ(stat(native.c_str(), &st), 0);
  // The mode must be exactly 0700: full access for the owner and none for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // rmdir succeeds only on an empty folder. The next call must then make the folder again instead
  // of just returning the path it gave before.
  ASSERT_EQ(rmdir(native.c_str()), 0);
  EXPECT_EQ(platform::TempFolder(), temp);
  EXPECT_TRUE(platform::IsFolder(temp));
}

}  // namespace

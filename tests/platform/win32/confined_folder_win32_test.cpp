// The confined folder and folder listings on Windows: nothing is written through a symbolic link
// or junction planted below the base, and listings report the system's attributes.
#include <gtest/gtest.h>

#include "platform/confined_folder.h"
#include "platform/folder_listing.h"
#include "tests/platform/win32/win32_fixture.h"

namespace {

using platform::ConfinedFileAttributes;
using platform::ConfinedFolder;
using win32_test::Exists;
using win32_test::LinkKind;
using win32_test::Read;
using win32_test::Write;

class ConfinedFolderWin32Test : public win32_test::Win32Fixture {
 protected:
  void SetUp() override {
    Win32Fixture::SetUp();
    ASSERT_TRUE(::CreateDirectoryW(At("base").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(At("outside").c_str(), nullptr));
    ASSERT_TRUE(Write(At("outside\\victim.txt"), "v"));
  }
  ConfinedFolder Base() const { return ConfinedFolder::Open(AnsiFolder() + "\\base"); }
  static bool WriteFile(ConfinedFolder& folder, const std::vector<std::string>& names,
                        const std::string& data, const ConfinedFileAttributes& attributes = {}) {
    platform::ConfinedFile file = folder.CreateFile(names, attributes);
    return file.IsOpen() && file.Write(data.data(), data.size()) && file.Commit();
  }
  // The outside folder as it was made: one file, unchanged, nothing added.
  bool OutsideUntouched() const {
    return Read(At("outside\\victim.txt")) == "v" && !Exists(At("outside\\escaped.txt")) &&
           !Exists(At("outside\\sub"));
  }
};

TEST_F(ConfinedFolderWin32Test, WritesNestedFilesAndRefusesBadNames) {
  ConfinedFolder base = ConfinedFolder::Open(AnsiFolder() + "\\made");
  ASSERT_TRUE(base.IsOpen()) << "a missing base is made";
  EXPECT_TRUE(WriteFile(base, {"lib", "plugins", "codec.dll"}, "codec"));
  EXPECT_TRUE(WriteFile(base,
                        {"donn\xC3\xA9"
                         "es",
                         "\xE4\xB8\xAD.txt"},
                        "u"));
  EXPECT_EQ(Read(At("made\\lib\\plugins\\codec.dll")), "codec");
  EXPECT_EQ(Read(At("made\\donn\xC3\xA9"
                    "es\\\xE4\xB8\xAD.txt")),
            "u");
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{".."}, {"a", ""}, {"a:b"}, {"x\\y"}, {"q?"}}) {
    EXPECT_FALSE(base.CreateFile(bad, {}).IsOpen()) << bad.back();
  }
  EXPECT_FALSE(ConfinedFolder::Open(AnsiFolder() + "\\no\\parent").IsOpen());
}

TEST_F(ConfinedFolderWin32Test, ReplacesFilesReadOnlyOnesTooAndRemovesUncommitted) {
  ConfinedFolder base = Base();
  ASSERT_TRUE(Write(At("base\\old.dll"), "old"));
  ASSERT_TRUE(
      ::CreateHardLinkW(At("outside\\hard.dll").c_str(), At("base\\old.dll").c_str(), nullptr));
  EXPECT_TRUE(WriteFile(base, {"old.dll"}, "new"));
  EXPECT_EQ(Read(At("base\\old.dll")), "new");
  EXPECT_EQ(Read(At("outside\\hard.dll")), "old") << "a hard link's other name is not written";

  ASSERT_TRUE(Write(At("base\\set.ini"), "mine"));
  ASSERT_TRUE(::SetFileAttributesW(At("base\\set.ini").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(WriteFile(base, {"set.ini"}, "package")) << "a read-only file is replaced too";
  EXPECT_EQ(Read(At("base\\set.ini")), "package");
  EXPECT_EQ(::GetFileAttributesW(At("base\\set.ini").c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
      << "the package's attribute, not the old file's";

  {
    platform::ConfinedFile file = base.CreateFile({"partial.bin"}, {});
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.Write("half", 4));
  }
  EXPECT_FALSE(Exists(At("base\\partial.bin"))) << "not committed: removed";

  ConfinedFileAttributes attributes;
  attributes.modifiedTime = 1000000000;  // 2001-09-09 01:46:40 UTC
  attributes.readOnly = true;
  ASSERT_TRUE(WriteFile(base, {"stamped.txt"}, "s", attributes));
  WIN32_FILE_ATTRIBUTE_DATA info{};
  ASSERT_TRUE(
      ::GetFileAttributesExW(At("base\\stamped.txt").c_str(), GetFileExInfoStandard, &info));
  EXPECT_NE(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                          info.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(ticks, 116444736000000000ULL + 1000000000ULL * 10000000ULL);
}

// A link planted where the archive wants a folder or a file is never gone through: it is removed
// and a real folder or file is made, or, where the system cannot remove the link itself (Wine 8
// reaches the target under the link's name), the entry fails. Nothing outside changes either way.
TEST_F(ConfinedFolderWin32Test, PlantedLinksAreNeverFollowed) {
  ASSERT_TRUE(win32_test::PlantLink(At("base\\plugins"), At("outside"), LinkKind::kFolder));
  ASSERT_TRUE(
      win32_test::PlantLink(At("base\\settings.ini"), At("outside\\victim.txt"), LinkKind::kFile));
  ConfinedFolder base = Base();
  const bool folderMade = WriteFile(base, {"plugins", "escaped.txt"}, "p");
  EXPECT_TRUE(OutsideUntouched());
  if (folderMade) {
    EXPECT_EQ(::GetFileAttributesW(At("base\\plugins").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(Read(At("base\\plugins\\escaped.txt")), "p");
  }
  // Wine 8 shows a host link to a file as a plain file whose handle names the target: it is
  // neither written through nor deleted (that would delete the target), so the entry fails.
  if (WriteFile(base, {"settings.ini"}, "s")) {
    EXPECT_EQ(Read(At("base\\settings.ini")), "s");
  }
  EXPECT_TRUE(OutsideUntouched()) << "the file link was not written through";
  EXPECT_FALSE(base.CreateFolders({"plugins", "sub"}) && Exists(At("outside\\sub")));
  EXPECT_TRUE(OutsideUntouched());
}

using FolderListingWin32Test = ConfinedFolderWin32Test;

TEST_F(FolderListingWin32Test, ReportsTheSystemsAttributes) {
  ASSERT_TRUE(Write(At("base\\plain.txt"), "p"));
  ASSERT_TRUE(Write(At("base\\locked.txt"), "l"));
  ASSERT_TRUE(Write(At("base\\caf\xC3\xA9.txt"), "c"));
  ASSERT_TRUE(::SetFileAttributesW(At("base\\locked.txt").c_str(),
                                   FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(::CreateDirectoryW(At("base\\sub").c_str(), nullptr));
  ASSERT_TRUE(win32_test::PlantLink(At("base\\link"), At("outside"), LinkKind::kFolder));

  platform::FolderListing listing = platform::FolderListing::Open(AnsiFolder() + "\\base\\");
  ASSERT_TRUE(listing.IsOpen());
  std::map<std::string, std::uint32_t> seen;
  platform::FolderEntry entry;
  while (listing.Next(entry)) {
    seen[entry.Name()] = listing.Attributes(entry);
    if (entry.Name() == "link") {
      EXPECT_TRUE(entry.IsLink());
      EXPECT_FALSE(listing.OpenSubfolder(entry).IsOpen()) << "never through a link";
      EXPECT_FALSE(listing.DeleteFile(entry));
    } else if (entry.Name() == "sub") {
      EXPECT_TRUE(entry.IsFolder());
      EXPECT_FALSE(entry.IsLink());
      EXPECT_TRUE(listing.OpenSubfolder(entry).IsOpen());
      EXPECT_FALSE(listing.DeleteFile(entry)) << "never a folder";
    } else if (entry.Name() == "plain.txt") {
      EXPECT_TRUE(listing.DeleteFile(entry));
    } else if (entry.Name() == "locked.txt") {
      EXPECT_TRUE(listing.HasAnyAttribute(entry, platform::kAttributeReadOnly));
      EXPECT_FALSE(listing.DeleteFile(entry)) << "the system keeps a read-only file";
    }
  }
  EXPECT_EQ(seen.count("."), 1u);
  EXPECT_EQ(seen.count("caf\xe9.txt"), 1u) << "names are in the ANSI code page";
  EXPECT_NE(seen["locked.txt"] & platform::kAttributeHidden, 0u);
  EXPECT_FALSE(Exists(At("base\\plain.txt")));
  EXPECT_TRUE(Exists(At("base\\locked.txt")));
  EXPECT_TRUE(OutsideUntouched());
  EXPECT_FALSE(platform::FolderListing::Open(AnsiFolder() + "\\missing").IsOpen());
}

// Below the base, paths past 260 characters are made (the seam names them with "\\?\"); a path
// past the system's 32,767 characters is refused before anything of it is made.
TEST_F(ConfinedFolderWin32Test, PathsPast260CharactersAndTheLimit) {
  ConfinedFolder base = Base();
  const std::vector<std::string> deep = {std::string(150, 'a'), std::string(150, 'b'), "f.txt"};
  ASSERT_TRUE(WriteFile(base, deep, "deep"));
  EXPECT_EQ(Read(L"\\\\?\\" + At("base\\" + deep[0] + "\\" + deep[1] + "\\f.txt")), "deep");

  std::vector<std::string> tooLong(140, std::string(240, 'x'));
  tooLong.push_back("f.txt");
  EXPECT_FALSE(base.CreateFile(tooLong, {}).IsOpen());
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  tooLong.pop_back();
  EXPECT_FALSE(base.CreateFolders(tooLong));
  EXPECT_FALSE(Exists(At("base\\" + tooLong[0]))) << "nothing of it is made";
}

}  // namespace

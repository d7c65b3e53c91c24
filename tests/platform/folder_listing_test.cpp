// Folder listings behind the seam: attributes as Windows reports them, and deletions and opened
// subfolders that never go through a symbolic link.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/folder_listing.h"
#include "tests/support/system_root_fixture.h"

namespace fs = std::filesystem;

namespace {

// Lists one prepared folder and acts on the entries that the listing returned. The folder holds a
// subfolder, plain, hidden and read-only files, and links to a folder, to a file and to nothing;
// the link targets lie in a folder beside it, whose file must survive each deletion. The tests
// first drain the listing into a map by name, then pass entries back to the same listing, which
// must still be usable, to ask for attributes, delete or open them.
class FolderListingTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    folder_ = OnDriveC("listed");
    fs::create_directories(folder_ + "/sub");
    fs::create_directories(OnDriveC("outside"));
    Touch(OnDriveC("outside/kept.txt"));
    Touch(folder_ + "/plain.txt");
    Touch(folder_ + "/.hidden");
    Touch(folder_ + "/readonly.txt");
    ::chmod((folder_ + "/readonly.txt").c_str(), 0444);
    // A relative target is resolved from the folder that holds the link, so this leads to
    // C:\outside.
    fs::create_directory_symlink("../outside", folder_ + "/folder-link");
    fs::create_symlink("../outside/kept.txt", folder_ + "/file-link");
    fs::create_symlink("missing", folder_ + "/dangling-link");
  }

  static void Touch(const std::string& path) { std::ofstream(path) << "x"; }

  // Every entry of the listed folder by name.
  static std::map<std::string, platform::FolderEntry> Entries(platform::FolderListing& listing) {
    // Keyed by the ANSI name, so two files whose names convert to the same text would share one
    // place here.
    std::map<std::string, platform::FolderEntry> entries;
    platform::FolderEntry entry;
    // Next fills the same entry each time and returns false at the end, hence the copy into the
    // map.
    while (listing.Next(entry)) {
      entries[entry.Name()] = entry;
    }
    return entries;
  }

  std::string folder_;
};

TEST_F(FolderListingTest, ReportsEntriesWithTheirAttributes) {
  platform::FolderListing listing = platform::FolderListing::Open("C:\\listed");
  ASSERT_TRUE(listing.IsOpen());
  const auto entries = Entries(listing);
  struct Case {
    const char* name;
    std::uint32_t attributes;
  };
  // A link carries the reparse point attribute, and the directory one as well when it leads to a
  // folder. A dangling link has no target to ask and gets the first alone.
  const Case cases[] = {
      {".", platform::kAttributeDirectory},
      {"..", platform::kAttributeDirectory},
      {"sub", platform::kAttributeDirectory},
      {"plain.txt", 0},
      {".hidden", platform::kAttributeHidden},
      {"readonly.txt", platform::kAttributeReadOnly},
      {"folder-link", platform::kAttributeReparsePoint | platform::kAttributeDirectory},
      {"file-link", platform::kAttributeReparsePoint},
      {"dangling-link", platform::kAttributeReparsePoint},
  };
  // The loop below looks up expected names only; the count catches an entry that should not be
  // there.
  EXPECT_EQ(entries.size(), std::size(cases));
  for (const auto& c : cases) {
    const auto found = entries.find(c.name);
    ASSERT_NE(found, entries.end()) << c.name;
    EXPECT_EQ(listing.Attributes(found->second), c.attributes) << c.name;
  }
  EXPECT_TRUE(entries.at("folder-link").IsFolder());
  EXPECT_TRUE(entries.at("folder-link").IsLink());
  EXPECT_FALSE(entries.at("sub").IsLink());
}

// The cheap question leaves out nothing it was asked for.
TEST_F(FolderListingTest, HasAnyAttributeAnswersForEveryMask) {
  platform::FolderListing listing = platform::FolderListing::Open("C:\\listed");
  const auto entries = Entries(listing);
  const std::uint32_t masks[] = {
      platform::kAttributeReadOnly,
      platform::kAttributeHidden,
      platform::kAttributeSystem | platform::kAttributeTemporary | platform::kAttributeEncrypted,
      platform::kAttributeDirectory | platform::kAttributeReadOnly,
      platform::kAttributeReparsePoint,
  };
  for (const auto& [name, entry] : entries) {
    // Compared with the full attributes for each entry and mask, because an answer found by a
    // shorter way must not differ. A mask of several bits is met by any one of them.
    for (const std::uint32_t mask : masks) {
      EXPECT_EQ(listing.HasAnyAttribute(entry, mask), (listing.Attributes(entry) & mask) != 0)
          << name << " " << mask;
    }
  }
}

TEST_F(FolderListingTest, FoldersThatCannotBeListedDoNotOpen) {
  for (const char* path : {"C:\\missing", "C:\\listed\\plain.txt", "", "C:\\bad|name", "Q:\\"}) {
    EXPECT_FALSE(platform::FolderListing::Open(path).IsOpen()) << path;
  }
  // A listing that was never opened must refuse calls rather than fail on its missing folder.
  platform::FolderListing closed;
  platform::FolderEntry entry;
  EXPECT_FALSE(closed.Next(entry));
  EXPECT_FALSE(closed.DeleteFile(entry));
}

// Deletion follows the system's rules, as DeleteFile in files.h does: on Linux the permissions of
// the file itself do not protect it.
TEST_F(FolderListingTest, DeletesFilesAndLinksButNotFoldersOrLinkedFolders) {
  // The trailing backslash is part of the test: the path must open the same folder as without it.
  platform::FolderListing listing = platform::FolderListing::Open("C:\\listed\\");
  const auto entries = Entries(listing);
  const std::map<std::string, bool> deleted = {
      {"plain.txt", true},     {".hidden", true},      {"file-link", true},
      {"dangling-link", true}, {"readonly.txt", true}, {"sub", false},
      {"folder-link", false},  {".", false},           {"..", false},
  };
  for (const auto& [name, expected] : deleted) {
    EXPECT_EQ(listing.DeleteFile(entries.at(name)), expected) << name;
    // symlink_status looks at the link itself. Plain exists would follow it and report the
    // dangling link as gone before it was deleted.
    EXPECT_EQ(fs::exists(fs::symlink_status(folder_ + "/" + name)), !expected) << name;
  }
  EXPECT_TRUE(fs::exists(OnDriveC("outside/kept.txt")));
}

TEST_F(FolderListingTest, DeleteLinkRemovesOnlyTheLinkItself) {
  platform::FolderListing listing = platform::FolderListing::Open("C:\\listed");
  const auto entries = Entries(listing);
  // These are not links, so DeleteLink must leave them, although DeleteFile would remove the two
  // files.
  for (const char* name : {"plain.txt", "sub", "readonly.txt"}) {
    EXPECT_FALSE(listing.DeleteLink(entries.at(name))) << name;
  }
  for (const char* name : {"folder-link", "file-link", "dangling-link"}) {
    // The link to a folder goes here too, while DeleteFile refuses it.
    EXPECT_TRUE(listing.DeleteLink(entries.at(name))) << name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ + "/" + name))) << name;
  }
  EXPECT_TRUE(fs::exists(OnDriveC("outside/kept.txt")));
}

TEST_F(FolderListingTest, OpensSubfoldersButNeverThroughALink) {
  platform::FolderListing listing = platform::FolderListing::Open("C:\\listed");
  const auto entries = Entries(listing);
  platform::FolderListing sub = listing.OpenSubfolder(entries.at("sub"));
  ASSERT_TRUE(sub.IsOpen());
  // The folder is empty, so just the two dot entries are listed.
  EXPECT_EQ(Entries(sub).size(), 2u);  // "." and ".."
  for (const char* name : {"folder-link", "plain.txt", ".", ".."}) {
    EXPECT_FALSE(listing.OpenSubfolder(entries.at(name)).IsOpen()) << name;
  }
  // A folder replaced by a link after it was listed is not followed either.
  fs::remove(folder_ + "/sub");
  // The entry still says folder, as it did when listed. The refusal must therefore come from
  // looking at the name again while opening it.
  fs::create_directory_symlink("../outside", folder_ + "/sub");
  EXPECT_FALSE(listing.OpenSubfolder(entries.at("sub")).IsOpen());
}

// Names come in the ANSI code page; a name the code page cannot spell is still deleted by entry.
TEST_F(FolderListingTest, NamesAreInTheAnsiCodePage) {
  fs::create_directory(OnDriveC("names"));
  // The UTF-8 bytes c3 a9 are U+00E9, which is the single byte e9 in Windows-1252.
  Touch(OnDriveC("names/caf\xC3\xA9.txt"));
  // U+65E5 has no place in Windows-1252, so its ANSI name is "?.txt".
  Touch(OnDriveC("names/\xE6\x97\xA5.txt"));
  platform::FolderListing listing = platform::FolderListing::Open("C:\\names");
  auto entries = Entries(listing);
  ASSERT_TRUE(entries.count("caf\xE9.txt"));
  ASSERT_TRUE(entries.count("?.txt"));
  EXPECT_TRUE(listing.DeleteFile(entries.at("caf\xE9.txt")));
  // No file is really called "?.txt"; the deletion works because the entry keeps the exact name
  // beside the ANSI one.
  EXPECT_TRUE(listing.DeleteFile(entries.at("?.txt")));
  EXPECT_TRUE(fs::is_empty(OnDriveC("names")));
}

}  // namespace

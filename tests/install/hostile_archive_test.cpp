// Tests of package extraction with hostile and broken archives: each gets its defined outcome and
// nothing is ever written outside the product folder.
#include <filesystem>
#include <string>
#include <vector>

#include "extraction_fixture.h"

namespace {

namespace fs = std::filesystem;
using extraction_test::File;
using test_zip::Entry;
using test_zip::UnixEntry;

using PackageExtractorTest = extraction_test::ExtractionFixture;

// A ZIP archive has its directory at the end, so each of these cuts damages it, even the one that
// takes a single byte. The product folder is not emptied between cuts, so an entry written by any
// of them would also show in the later listings.
TEST_F(PackageExtractorTest, TruncatedArchivesWriteNothing) {
  const std::string archive =
      test_zip::BuildZip({File("a.txt", "a"), File("b/c.txt", std::string(5000, 'c'))});
  for (const std::size_t cut : {archive.size() - 1, archive.size() - 22, archive.size() / 2,
                                std::size_t{30}, std::size_t{4}}) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(ExtractBytes(archive.substr(0, cut)));
    EXPECT_EQ(Tree(), "");
  }
}

// The folder is removed first to show that extraction does not create it when there is no entry to
// put there.
TEST_F(PackageExtractorTest, AnEmptyArchiveSucceedsWithoutWriting) {
  fs::remove_all(product_);
  EXPECT_TRUE(Extract({}));
  EXPECT_FALSE(fs::exists(product_));
}

// Hostile names and kinds: each lands below the product folder as the tree shows.
struct HostileCase {
  const char* label;
  std::vector<Entry> entries;
  bool result;
  // Expected listing of the product folder: one line per item, a folder with a trailing slash, a
  // file as name=content.
  const char* tree;
};

// A false result does not mean an empty folder: entries written before the failing one stay, as
// "link=../Sentinel" shows. That entry became a plain file, so "link/victim.txt" finds a file
// where it needs a folder. A name that confines to nothing is fine for a folder entry, as with
// "C:/", but a file called ".." has no name to be written under and fails.
TEST_F(PackageExtractorTest, HostileArchivesStayInsideTheProductFolder) {
  const HostileCase cases[] = {
      {"parent steps with slashes",
       {File("../escaped.txt", "1"), File("../../../../../../../../escaped.txt", "2"),
        File("a/../../b.txt", "3")},
       true,
       "b.txt=3\nescaped.txt=2\n"},
      {"parent steps with backslashes",
       {File("..\\escaped.txt", "1"), File("a\\..\\..\\b.txt", "2"), File("c/..\\../d.txt", "3")},
       true,
       "b.txt=2\nd.txt=3\nescaped.txt=1\n"},
      {"drive prefixes",
       {File("C:\\Program Files (x86)\\Sentinel\\victim.txt", "1"), File("D:..\\x.txt", "2"),
        File("c:/y.txt", "3")},
       true,
       "Program Files (x86)/\nProgram Files (x86)/Sentinel/\n"
       "Program Files (x86)/Sentinel/victim.txt=1\nx.txt=2\ny.txt=3\n"},
      {"absolute names",
       {File("/tmp/escaped.txt", "1"), File("\\\\server\\share\\s.txt", "2"),
        File("///z.txt", "3")},
       true,
       "server/\nserver/share/\nserver/share/s.txt=2\ntmp/\ntmp/escaped.txt=1\nz.txt=3\n"},
      {"a symbolic link entry becomes a file holding its target",
       {UnixEntry("link", "../Sentinel", 0120777), UnixEntry("abs", "/etc/passwd", 0120777)},
       true,
       "abs=/etc/passwd\nlink=../Sentinel\n"},
      {"a link entry followed by an entry through it",
       {UnixEntry("link", "../Sentinel", 0120777), File("link/victim.txt", "x")},
       false,
       "link=../Sentinel\n"},
      {"device, fifo and socket entries become plain files",
       {UnixEntry("dev", "", 0020666), UnixEntry("fifo", "", 0010644),
        UnixEntry("sock", "s", 0140755)},
       true,
       "dev=\nfifo=\nsock=s\n"},
      {"duplicate names: the last one wins",
       {File("dup.txt", "first"), File("dup.txt", "second"), File("DIR/", ""), File("DIR/", "")},
       true,
       "DIR/\ndup.txt=second\n"},
      {"a folder entry after a file of the same name",
       {File("x", "file"), File("x/", "")},
       false,
       "x=file\n"},
      {"non-ASCII UTF-8 names",
       {File("donn\xC3\xA9"
             "es/r\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93.txt",
             "u"),
        File("\xE4\xB8\xAD\xE6\x96\x87.txt", "zh")},
       true,
       "donn\xC3\xA9"
       "es/\ndonn\xC3\xA9"
       "es/r\xC3\xA9sum\xC3\xA9 \xE2\x9C\x93.txt=u\n"
       "\xE4\xB8\xAD\xE6\x96\x87.txt=zh\n"},
      {"a name that is not UTF-8", {File("bad\xFF.txt", "b")}, true, "bad\xEF\xBF\xBD.txt=b\n"},
      {"names Windows shortens",
       {File("trail. .", "t"), File("a/./b.txt", "b")},
       true,
       "a/\na/b.txt=b\ntrail=t\n"},
      {"a bare parent step is not writable", {File("..", "x")}, false, ""},
      {"folder entries that confine to the product folder",
       {File("../", ""), File("C:/", ""), File("a/../", "")},
       true,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts with an empty folder, because its listing must show its own entries only.
    fs::remove_all(product_);
    fs::create_directories(product_);
    EXPECT_EQ(Extract(c.entries), c.result);
    EXPECT_EQ(Tree(), c.tree);
    // Extract compares the outside before and after one extraction, so damage done earlier would
    // already be part of its "before". Comparing with fixed text catches that too.
    EXPECT_EQ(test_tree::Listing(OnDriveC("Program Files (x86)/Sentinel")),
              "inner/\nvictim.txt=v\n");
  }
}

// Links that already stand in the product folder are a different danger from link entries in the
// archive: confined names would still lead out through them. The listing shows real folders and
// files in their place, and the snapshots in Extract show that the sentinel files behind them kept
// their content.
TEST_F(PackageExtractorTest, PlantedLinksAreReplacedNotFollowed) {
  fs::create_directory_symlink(Sentinel(""), product_ + "/plugins");
  fs::create_symlink(Sentinel("victim.txt"), product_ + "/settings.ini");
  fs::create_directory_symlink("/", product_ + "/root");
  EXPECT_TRUE(Extract(
      {File("plugins/victim.txt", "p"), File("settings.ini", "s"), File("root/escaped.txt", "r")}));
  EXPECT_EQ(Tree(), "plugins/\nplugins/victim.txt=p\nroot/\nroot/escaped.txt=r\nsettings.ini=s\n");
  // The third link points to the real root of the machine, not to the test's system root, so the
  // snapshots cannot see a file written there.
  EXPECT_FALSE(fs::exists("/escaped.txt"));
}

}  // namespace

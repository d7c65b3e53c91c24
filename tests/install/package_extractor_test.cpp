// Tests of package extraction: trees, replacement, stopping at an entry that cannot be written,
// and a corpus of hostile archives, each with its outcome and nothing written outside.
#include "install/package_extractor.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/system_root_fixture.h"
#include "tree_snapshot.h"
#include "zip_builder.h"

namespace {

namespace fs = std::filesystem;
using test_zip::Entry;
using test_zip::UnixEntry;

constexpr char kProduct[] = "C:\\Program Files (x86)\\Tessaron Pellomar Transfer";
constexpr char kPackage[] = "C:\\package.zip";

Entry File(std::string name, std::string data) {
  Entry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

class PackageExtractorTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    platform::posix::SystemRoot();  // the skeleton first, so snapshots compare like with like
    product_ = OnDriveC("Program Files (x86)/Tessaron Pellomar Transfer");
    ASSERT_TRUE(fs::create_directories(product_));
    ASSERT_TRUE(fs::create_directories(OnDriveC("Program Files (x86)/Sentinel/inner")));
    ASSERT_TRUE(test_support::WriteFile(OnDriveC("Program Files (x86)/Sentinel/victim.txt"), "v"));
  }

  // Extracts `entries` packed as an archive; compares what lies outside the product folder
  // before and after.
  bool Extract(const std::vector<Entry>& entries) {
    return ExtractBytes(test_zip::BuildZip(entries));
  }

  bool ExtractBytes(const std::string& archive) {
    EXPECT_TRUE(test_support::WriteFile(OnDriveC("package.zip"), archive));
    const auto before = Outside();
    const bool result = PackageExtractor().Extract(kPackage, kProduct);
    EXPECT_EQ(Outside(), before) << "something was written outside the product folder";
    EXPECT_FALSE(fs::exists(fs::path(Root()).parent_path() / "escaped.txt"));
    return result;
  }

  std::map<std::string, std::string> Outside() const {
    return test_tree::Snapshot(Root(), product_);
  }
  std::string Tree() const { return test_tree::Listing(product_); }
  std::string Sentinel(const std::string& name) const {
    return OnDriveC("Program Files (x86)/Sentinel/" + name);
  }

  std::string product_;
};

TEST_F(PackageExtractorTest, RecreatesFoldersAndNestedFiles) {
  EXPECT_TRUE(Extract({File("bin/", ""), File("bin/tool.exe", "exe"), File("docs/a/b/c.txt", "c"),
                       File("empty/", ""), File("top.txt", "top")}));
  EXPECT_EQ(Tree(),
            "bin/\nbin/tool.exe=exe\ndocs/\ndocs/a/\ndocs/a/b/\ndocs/a/b/c.txt=c\nempty/\n"
            "top.txt=top\n");
}

TEST_F(PackageExtractorTest, StreamsLargeStoredAndDeflatedEntries) {
  const std::string noise = test_zip::NoiseBytes(3 * 1024 * 1024 + 17, 7);
  const std::string text(5 * 1024 * 1024, 'z');
  Entry stored = File("noise.bin", noise);
  stored.method = test_zip::kStored;
  EXPECT_TRUE(Extract({stored, File("text.txt", text)}));
  std::string data;
  ASSERT_TRUE(test_support::ReadFile(product_ + "/noise.bin", data));
  EXPECT_TRUE(data == noise);
  ASSERT_TRUE(test_support::ReadFile(product_ + "/text.txt", data));
  EXPECT_TRUE(data == text);
}

TEST_F(PackageExtractorTest, ReplacesExistingFilesAndLeavesOthersAlone) {
  ASSERT_TRUE(test_support::WriteFile(product_ + "/same.txt", "old content"));
  ASSERT_TRUE(test_support::WriteFile(product_ + "/kept.txt", "kept"));
  EXPECT_TRUE(Extract({File("same.txt", "new")}));
  EXPECT_EQ(Tree(), "kept.txt=kept\nsame.txt=new\n");
}

TEST_F(PackageExtractorTest, CreatesTheProductFolderOneLevelDeep) {
  fs::remove_all(product_);
  EXPECT_TRUE(Extract({File("a.txt", "a")}));
  EXPECT_EQ(Tree(), "a.txt=a\n");
  EXPECT_FALSE(PackageExtractor().Extract(kPackage, "C:\\Missing\\Product"));
  EXPECT_FALSE(fs::exists(OnDriveC("Missing")));
}

TEST_F(PackageExtractorTest, AppliesTimesReadOnlyAndAccessBits) {
  Entry dosReadOnly = File("readonly.txt", "r");
  dosReadOnly.externalAttributes = 0x21;
  Entry timed = File("timed.txt", "t");
  timed.dosDate = (2020 - 1980) << 9 | 3 << 5 | 4;  // 2020-03-04
  timed.dosTime = 5 << 11 | 6 << 5 | 7 / 2;         // 05:06:06
  EXPECT_TRUE(Extract({dosReadOnly, timed, UnixEntry("run.sh", "#!", 0104755),
                       UnixEntry("locked.sh", "#!", 0100555)}));

  struct stat st {};
  ASSERT_EQ(::stat((product_ + "/timed.txt").c_str(), &st), 0);
  std::tm local{};
  local.tm_year = 120;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 6;
  local.tm_isdst = -1;
  EXPECT_EQ(st.st_mtime, std::mktime(&local));
  ASSERT_EQ(::stat((product_ + "/readonly.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(::stat((product_ + "/run.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07000, 0u);
  EXPECT_EQ(st.st_mode & 0100, 0100u);
  ASSERT_EQ(::stat((product_ + "/locked.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
}

TEST_F(PackageExtractorTest, ArgumentsAndArchivesThatCannotBeUsed) {
  EXPECT_FALSE(PackageExtractor().Extract("", kProduct));
  EXPECT_FALSE(PackageExtractor().Extract(kPackage, ""));
  EXPECT_FALSE(PackageExtractor().Extract("C:\\missing.zip", kProduct));
  EXPECT_FALSE(ExtractBytes(""));
  EXPECT_FALSE(ExtractBytes("<html>502 Bad Gateway</html>"));
  EXPECT_FALSE(PackageExtractor().Extract("C:\\Program Files (x86)", kProduct));
  EXPECT_EQ(Tree(), "");
}

// What stops extraction: entries before it are on disk, entries after it are missing.
struct StopCase {
  const char* label;
  void (*prepare)(const std::string& product);
  Entry blocked;
  const char* tree;
};

TEST_F(PackageExtractorTest, StopsAtTheFirstEntryThatCannotBeWritten) {
  Entry corrupt = File("blocked.txt", std::string(100000, 'c'));
  corrupt.corruptCrc = true;
  Entry storedCorrupt = corrupt;
  storedCorrupt.method = test_zip::kStored;
  Entry encrypted = File("blocked.txt", "secret");
  encrypted.flags = 1;
  Entry unknownMethod = File("blocked.txt", "x");
  unknownMethod.method = 98;  // PPMd: not a method this reader inflates
  const StopCase cases[] = {
      {"a folder where the file must go",
       [](const std::string& p) { fs::create_directories(p + "/blocked.txt"); },
       File("blocked.txt", "x"), "before.txt=1\nblocked.txt/\n"},
      {"a read-only file in place",
       [](const std::string& p) {
         test_support::WriteFile(p + "/blocked.txt", "old");
         fs::permissions(p + "/blocked.txt", fs::perms::owner_read);
       },
       File("blocked.txt", "x"), "before.txt=1\nblocked.txt=old\n"},
      {"a file where a folder must go",
       [](const std::string& p) { test_support::WriteFile(p + "/blocked", "file"); },
       File("blocked/inner.txt", "x"), "before.txt=1\nblocked=file\n"},
      {"a deflated entry with a wrong CRC", nullptr, corrupt, "before.txt=1\n"},
      {"a stored entry with a wrong CRC", nullptr, storedCorrupt, "before.txt=1\n"},
      {"an encrypted entry", nullptr, encrypted, "before.txt=1\n"},
      {"an unknown compression method", nullptr, unknownMethod, "before.txt=1\n"},
      {"a name Windows forbids", nullptr, File("what?.txt", "x"), "before.txt=1\n"},
      {"a file named like the product folder itself", nullptr, File("C:", "x"), "before.txt=1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(product_);
    fs::create_directories(product_);
    if (c.prepare != nullptr) {
      c.prepare(product_);
    }
    EXPECT_FALSE(Extract({File("before.txt", "1"), c.blocked, File("after.txt", "2")}));
    EXPECT_EQ(Tree(), c.tree);
    fs::permissions(product_, fs::perms::owner_all, fs::perm_options::add);
  }
}

TEST_F(PackageExtractorTest, AnEncryptedEntryLeavesAnExistingFileAlone) {
  ASSERT_TRUE(test_support::WriteFile(product_ + "/secret.txt", "old"));
  Entry encrypted = File("secret.txt", "new");
  encrypted.flags = 1;
  EXPECT_FALSE(Extract({encrypted}));
  EXPECT_EQ(Tree(), "secret.txt=old\n");
}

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
  const char* tree;
};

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
    fs::remove_all(product_);
    fs::create_directories(product_);
    EXPECT_EQ(Extract(c.entries), c.result);
    EXPECT_EQ(Tree(), c.tree);
    EXPECT_EQ(test_tree::Listing(OnDriveC("Program Files (x86)/Sentinel")),
              "inner/\nvictim.txt=v\n");
  }
}

TEST_F(PackageExtractorTest, PlantedLinksAreReplacedNotFollowed) {
  fs::create_directory_symlink(Sentinel(""), product_ + "/plugins");
  fs::create_symlink(Sentinel("victim.txt"), product_ + "/settings.ini");
  fs::create_directory_symlink("/", product_ + "/root");
  EXPECT_TRUE(Extract(
      {File("plugins/victim.txt", "p"), File("settings.ini", "s"), File("root/escaped.txt", "r")}));
  EXPECT_EQ(Tree(), "plugins/\nplugins/victim.txt=p\nroot/\nroot/escaped.txt=r\nsettings.ini=s\n");
  EXPECT_FALSE(fs::exists("/escaped.txt"));
}

}  // namespace

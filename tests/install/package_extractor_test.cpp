// Tests of package extraction: trees, replacement, attributes, and stopping at the first entry
// that cannot be written with earlier entries kept and later ones missing.
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "extraction_fixture.h"
#include "install/in_use_retry.h"
#include "platform/posix/busy_entries.h"
#include "util/pause.h"

namespace {

namespace fs = std::filesystem;
using extraction_test::File;
using extraction_test::kPackage;
using extraction_test::kProduct;
using test_zip::Entry;
using test_zip::UnixEntry;

using PackageExtractorTest = extraction_test::ExtractionFixture;

// Extracts archives built in memory into the product folder of the test's system root and compares
// what is then on disk. Where the whole folder matters, Tree() gives it as text, one line per
// path, with folders ending in a slash and files as name=content. Entries are written in archive
// order up to the first failure, so a missing later entry shows that extraction stopped.
TEST_F(PackageExtractorTest, RecreatesFoldersAndNestedFiles) {
  // docs/a/b/ has no entry of its own: missing parents come from the file's path.
  EXPECT_TRUE(Extract({File("bin/", ""), File("bin/tool.exe", "exe"), File("docs/a/b/c.txt", "c"),
                       File("empty/", ""), File("top.txt", "top")}));
  EXPECT_EQ(Tree(),
            "bin/\nbin/tool.exe=exe\ndocs/\ndocs/a/\ndocs/a/b/\ndocs/a/b/c.txt=c\nempty/\n"
            "top.txt=top\n");
}

TEST_F(PackageExtractorTest, StreamsLargeStoredAndDeflatedEntries) {
  // The 17 extra bytes keep the size off a power-of-two block, so a reader using such blocks ends
  // on a partial one.
  const std::string noise = test_zip::NoiseBytes(3 * 1024 * 1024 + 17, 7);
  const std::string text(5 * 1024 * 1024, 'z');
  Entry stored = File("noise.bin", noise);
  stored.method = test_zip::kStored;
  EXPECT_TRUE(Extract({stored, File("text.txt", text)}));
  std::string data;
  ASSERT_TRUE(test_support::ReadFile(product_ + "/noise.bin", data));
  // A plain comparison keeps a failure from printing megabytes of content.
  EXPECT_TRUE(data == noise);
  ASSERT_TRUE(test_support::ReadFile(product_ + "/text.txt", data));
  EXPECT_TRUE(data == text);
}

TEST_F(PackageExtractorTest, ReplacesExistingFilesAndLeavesOthersAlone) {
  // The old content is longer than the new, 11 bytes against 3, so a file overwritten without
  // being cut would show its old tail.
  ASSERT_TRUE(test_support::WriteFile(product_ + "/same.txt", "old content"));
  ASSERT_TRUE(test_support::WriteFile(product_ + "/kept.txt", "kept"));
  EXPECT_TRUE(Extract({File("same.txt", "new")}));
  EXPECT_EQ(Tree(), "kept.txt=kept\nsame.txt=new\n");
}

TEST_F(PackageExtractorTest, CreatesTheProductFolderOneLevelDeep) {
  fs::remove_all(product_);
  EXPECT_TRUE(Extract({File("a.txt", "a")}));
  EXPECT_EQ(Tree(), "a.txt=a\n");
  // Only the last folder of the path may be created: C:\Missing does not exist, so this fails and
  // leaves no part of the path behind.
  EXPECT_FALSE(PackageExtractor().Extract(kPackage, "C:\\Missing\\Product"));
  EXPECT_FALSE(fs::exists(OnDriveC("Missing")));
}

TEST_F(PackageExtractorTest, AppliesTimesReadOnlyAndAccessBits) {
  Entry dosReadOnly = File("readonly.txt", "r");
  dosReadOnly.externalAttributes = 0x21;
  Entry timed = File("timed.txt", "t");
  timed.dosDate = (2020 - 1980) << 9 | 3 << 5 | 4;  // 2020-03-04
  // ZIP keeps seconds in steps of two: 7 / 2 is stored as 3 and reads back as 6, hence tm_sec
  // below.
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
  // DOS times carry no time zone and are taken as local; -1 lets mktime work out whether daylight
  // saving applied.
  local.tm_isdst = -1;
  EXPECT_EQ(st.st_mtime, std::mktime(&local));
  ASSERT_EQ(::stat((product_ + "/readonly.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(::stat((product_ + "/run.sh").c_str(), &st), 0);
  // The archive asks for mode 04755; the set-user-ID bit is dropped while the owner's execute bit
  // is kept.
  EXPECT_EQ(st.st_mode & 07000, 0u);
  EXPECT_EQ(st.st_mode & 0100, 0100u);
  ASSERT_EQ(::stat((product_ + "/locked.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);

  // An update over read-only files replaces them; each file gets the package's attribute.
  Entry stillReadOnly = File("readonly.txt", "r2");
  stillReadOnly.externalAttributes = 0x21;
  EXPECT_TRUE(Extract({stillReadOnly, File("locked.sh", "plain")}));
  std::string text;
  ASSERT_TRUE(test_support::ReadFile(product_ + "/readonly.txt", text));
  EXPECT_EQ(text, "r2");
  ASSERT_EQ(::stat((product_ + "/readonly.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(::stat((product_ + "/locked.sh").c_str(), &st), 0);
  // The write bit is back because the attribute comes from the new entry, not from the file it
  // replaced.
  EXPECT_NE(st.st_mode & 0200, 0u);
}

// A file that another program holds open is tried again after growing pauses: replaced once it
// is let go, or the extraction stops there after about 10 s of pauses, naming it.
TEST_F(PackageExtractorTest, AFileInUseIsTriedAgainForABoundedTime) {
  std::vector<int> pauses;
  bool busy = true;
  SetPauseHook([&](int ms) {
    pauses.push_back(ms);
    // Still busy after the first pause, let go after the second, so the third attempt succeeds
    // with pauses of 100 and 200 ms.
    busy = pauses.size() < 2;
  });
  platform::posix::SetBusyEntriesForTesting(
      [&](const std::string& name) { return busy && name == "held.dll"; });
  ASSERT_TRUE(test_support::WriteFile(product_ + "/held.dll", "old"));
  PackageExtractor extractor;
  ASSERT_TRUE(test_support::WriteFile(OnDriveC("package.zip"),
                                      test_zip::BuildZip({File("held.dll", "new")})));
  EXPECT_TRUE(extractor.Extract(kPackage, kProduct));
  EXPECT_EQ(pauses, (std::vector<int>{100, 200}));

  pauses.clear();
  busy = true;
  // This hook leaves busy set, so the file stays held until the retry budget is spent.
  SetPauseHook([&](int ms) { pauses.push_back(ms); });
  ASSERT_TRUE(test_support::WriteFile(
      OnDriveC("package.zip"),
      test_zip::BuildZip({File("held.dll", "newer"), File("after.dll", "a")})));
  EXPECT_FALSE(extractor.Extract(kPackage, kProduct));
  EXPECT_EQ(extractor.InUseEntry(), "held.dll");
  EXPECT_EQ(std::accumulate(pauses.begin(), pauses.end(), 0), kInUseRetryBudgetMs);
  // held.dll keeps the content of the first extraction, and after.dll was not reached.
  EXPECT_EQ(Tree(), "held.dll=new\n");
  // Both hooks refer to local variables of this test, so they must be cleared before those go.
  platform::posix::SetBusyEntriesForTesting(nullptr);
  SetPauseHook(nullptr);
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
  // A plain function pointer, so the lambdas cannot capture; null means the case starts from an
  // empty folder.
  void (*prepare)(const std::string& product);
  Entry blocked;
  const char* tree;
};

TEST_F(PackageExtractorTest, StopsAtTheFirstEntryThatCannotBeWritten) {
  Entry corrupt = File("blocked.txt", std::string(100000, 'c'));
  // A wrong CRC shows only once the whole content has been read, yet the expected trees hold no
  // blocked.txt, not even a partial one.
  corrupt.corruptCrc = true;
  Entry storedCorrupt = corrupt;
  storedCorrupt.method = test_zip::kStored;
  Entry encrypted = File("blocked.txt", "secret");
  encrypted.flags = 1;
  Entry unknownMethod = File("blocked.txt", "x");
  unknownMethod.method = 98;  // PPMd: not a method this reader inflates
  // In the first two cases the obstacle itself must survive, so it is part of the expected tree.
  const StopCase cases[] = {
      {"a folder where the file must go",
       [](const std::string& p) { fs::create_directories(p + "/blocked.txt"); },
       File("blocked.txt", "x"), "before.txt=1\nblocked.txt/\n"},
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
  // The refusal must come before the existing file is emptied or removed, or its old content would
  // be lost.
  encrypted.flags = 1;
  EXPECT_FALSE(Extract({encrypted}));
  EXPECT_EQ(Tree(), "secret.txt=old\n");
}

}  // namespace

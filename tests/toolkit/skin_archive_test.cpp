// The skin package: resource lookup, the ZIP archive in memory with entry names found without
// regard to case, size limits, damaged entries, and the images' fallback to the disk.
#include <gtest/gtest.h>

#include <vector>

#include "fixture_resources.h"
#include "tests/support/current_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "toolkit/skin/resource_table.h"
#include "toolkit/skin/skin_archive.h"
#include "toolkit/skin/skin_store.h"

namespace toolkit {
namespace {

// Tests the skin code from the bottom up: a resource table yields the ZIP's bytes, an archive
// opened on them reads entries under a size limit, and the store answers from an archive or a
// folder. The fixture bytes come from resource 151; if it is missing, a failure is recorded and an
// empty span returned. The program's resource table and the store are shared by the whole process,
// so the store's tests reset it before and after use.
std::span<const std::uint8_t> FixtureZip() {
  auto bytes = FindResource(toolkit_test::FixtureResources(), "ZIPRES", 151);
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or(std::span<const std::uint8_t>{});
}

TEST(ResourceTable, FindsByTypeInAnyCaseAndId) {
  const ResourceTable& table = toolkit_test::FixtureResources();
  EXPECT_TRUE(FindResource(table, "ZIPRES", 151));
  EXPECT_TRUE(FindResource(table, "zipres", 151));
  EXPECT_FALSE(FindResource(table, "ZIPRES", 152));
  EXPECT_FALSE(FindResource(table, "ICON", 151));

  // With no table registered the lookup finds nothing; the fixture table is put back afterwards
  // and stays registered.
  SetProgramResources(nullptr);
  EXPECT_FALSE(FindProgramResource("ZIPRES", 151));
  SetProgramResources(&table);
  EXPECT_TRUE(FindProgramResource("ZIPRES", 151));
}

TEST(SkinArchive, FindsEntriesWithoutRegardToCase) {
  auto archive = SkinArchive::Open(FixtureZip());
  ASSERT_TRUE(archive);
  for (const char* name : {"box.xml", "BOX.XML", "Page_A.xml", "PAGE_B.XML", "Nine.PNG"}) {
    EXPECT_TRUE(archive->Contains(name)) << name;
    EXPECT_TRUE(archive->Read(name, kMaxLayoutBytes).ok()) << name;
  }
  ReadResult missing = archive->Read("nothing.xml", kMaxLayoutBytes);
  EXPECT_EQ(missing.status, ReadStatus::kNotFound);
  EXPECT_TRUE(missing.bytes.empty());
}

// The limit is inclusive: the entry's own size, taken from a first read, is accepted, and one byte
// less gives kTooLarge.
TEST(SkinArchive, RefusesEntriesOverTheLimit) {
  auto archive = SkinArchive::Open(FixtureZip());
  ASSERT_TRUE(archive);
  size_t size = archive->Read("box.xml", kMaxLayoutBytes).bytes.size();
  EXPECT_TRUE(archive->Read("box.xml", size).ok());
  EXPECT_EQ(archive->Read("box.xml", size - 1).status, ReadStatus::kTooLarge);
}

TEST(SkinArchive, RejectsGarbageAndReportsDamagedEntries) {
  std::vector<std::uint8_t> garbage(200, 0x41);
  EXPECT_FALSE(SkinArchive::Open(garbage));
  EXPECT_FALSE(SkinArchive::Open({}));

  // The first entry (entries are sorted by name: "bar.png") has its deflated data right after
  // the 30-byte local header and the 7-byte name; damage a byte of it.
  std::span<const std::uint8_t> zip = FixtureZip();
  // The resource bytes are read-only and shared with other tests, so a copy is damaged.
  std::vector<std::uint8_t> damaged(zip.begin(), zip.end());
  // The data starts at 30 + 7 = 37, so offset 40 is its fourth byte; XOR with 0xFF flips every
  // bit, so the byte is sure to change.
  damaged[40] ^= 0xFF;
  auto archive = SkinArchive::Open(damaged);
  // Opening still succeeds: the damage shows only when that entry is read, and other entries stay
  // readable.
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->Read("bar.png", kMaxLayoutBytes).status, ReadStatus::kUnreadable);
  EXPECT_TRUE(archive->Read("box.xml", kMaxLayoutBytes).ok());
}

// One file has exactly kMaxLayoutBytes and the other one byte more, to pin both sides of the
// limit.
TEST(SkinStore, LayoutFilesUpTo4MiB) {
  test_support::TempDir dir;
  ASSERT_TRUE(test_support::WriteFile(dir.File("exact.xml"), std::string(kMaxLayoutBytes, ' ')));
  ASSERT_TRUE(test_support::WriteFile(dir.File("over.xml"), std::string(kMaxLayoutBytes + 1, ' ')));
  SkinStore& store = SkinStore::Instance();
  store.Reset();
  store.SetFolder(dir.path());
  EXPECT_TRUE(store.ReadLayout("exact.xml").ok());
  EXPECT_EQ(store.ReadLayout("over.xml").status, ReadStatus::kTooLarge);
  EXPECT_EQ(store.ReadLayout("none.xml").status, ReadStatus::kNotFound);
  // A folder on disk is searched without regard to case too.
  EXPECT_TRUE(store.ReadLayout("EXACT.XML").ok());
  // Runs before dir's destructor removes the folder the store was pointed at.
  store.Reset();
}

TEST(SkinStore, MissingImagesAreTriedOnDisk) {
  SkinStore& store = SkinStore::Instance();
  store.Reset();
  ASSERT_TRUE(store.OpenArchive(FixtureZip()));
  EXPECT_TRUE(store.ReadImage("NINE.png"));
  EXPECT_FALSE(store.ReadImage("on_disk.png"));
  {
    test_support::TempDir dir;
    ASSERT_TRUE(test_support::WriteFile(dir.File("on_disk.png"), "not really a picture"));
    // Declared after dir, so destroyed first: the folder stops being the current one before it is
    // removed.
    test_support::CurrentFolder inDir(dir.path());
    auto bytes = store.ReadImage("on_disk.png");
    ASSERT_TRUE(bytes);
    // The 20 characters written come back as they are: ReadImage doesn't decode the picture.
    EXPECT_EQ(bytes->size(), 20u);
  }
  // The same name fails again once the folder is gone, so the earlier disk result was not kept.
  EXPECT_FALSE(store.ReadImage("on_disk.png"));
  EXPECT_FALSE(store.ReadImage(""));
  store.Reset();
}

TEST(SkinStore, OpensTheProgramResourceArchive) {
  SkinStore& store = SkinStore::Instance();
  store.Reset();
  SetProgramResources(nullptr);
  EXPECT_FALSE(store.OpenResourceArchive("ZIPRES", 151));
  SetProgramResources(&toolkit_test::FixtureResources());
  // The table is registered now, but it has no archive with id 150.
  EXPECT_FALSE(store.OpenResourceArchive("ZIPRES", 150));
  EXPECT_TRUE(store.OpenResourceArchive("ZIPRES", 151));
  EXPECT_TRUE(store.ReadLayout("msgbox.XML").status == ReadStatus::kNotFound);
  EXPECT_TRUE(store.ReadLayout("TAB.xml").ok());
  store.Reset();
}

}  // namespace
}  // namespace toolkit

// Tests of the ZIP reader's operations as the extractor uses them: entry count, entry records,
// refused indexes and streamed data.
#include "install/zip_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "zip_builder.h"

namespace {

using test_zip::Entry;

// Checks the ZIP reader against archives built in memory, so no archive file is needed on disk.
// Named supplies entries with default settings, and each test changes only the field it is about
// before BuildZip turns the list into bytes for OpenBytes. The reader's int results are compared
// with 0 for success, while a query for index -1 returns the entry count in the record's index
// field.
Entry Named(std::string name, std::string data) {
  Entry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

TEST(ZipReaderTest, OperationsNeedAnOpenArchive) {
  ZipReader reader;
  ZipEntry entry;
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_NE(reader.SetBaseFolder("C:\\x"), 0);
  EXPECT_NE(reader.QueryEntry(-1, entry), 0);
  EXPECT_NE(reader.ExtractEntry(0, u"x"), 0);
  EXPECT_NE(reader.ReadEntry(0, [](const char*, std::size_t) { return true; }), 0);
  EXPECT_FALSE(reader.OpenBytes("not an archive"));
  EXPECT_FALSE(reader.OpenBytes(""));
}

TEST(ZipReaderTest, QueriesCountAndConfinedRecords) {
  Entry readOnly = Named("..\\ro.txt", "r");
  readOnly.externalAttributes = 0x01;
  ZipReader reader;
  ASSERT_TRUE(reader.OpenBytes(test_zip::BuildZip(
      {Named("dir/", ""), readOnly, test_zip::UnixEntry("/bin/tool", "tool", 0104750)})));
  // An empty base folder is refused even with an archive open.
  EXPECT_NE(reader.SetBaseFolder(""), 0);
  EXPECT_EQ(reader.SetBaseFolder("C:\\Product"), 0);

  ZipEntry entry;
  ASSERT_EQ(reader.QueryEntry(-1, entry), 0);
  EXPECT_EQ(entry.index, 3);
  ASSERT_EQ(reader.QueryEntry(0, entry), 0);
  EXPECT_EQ(entry.name, u"dir/");
  EXPECT_TRUE(entry.isFolder);
  ASSERT_EQ(reader.QueryEntry(1, entry), 0);
  EXPECT_EQ(entry.index, 1);
  // The stored name was "..\ro.txt"; the parent step is gone from the reported name.
  EXPECT_EQ(entry.name, u"ro.txt");
  EXPECT_FALSE(entry.isFolder);
  EXPECT_TRUE(entry.attributes.readOnly);
  EXPECT_EQ(entry.size, 1u);
  ASSERT_EQ(reader.QueryEntry(2, entry), 0);
  // The leading slash of "/bin/tool" is dropped, which leaves a relative name.
  EXPECT_EQ(entry.name, u"bin/tool");
  // From mode 0104750 only the access bits remain: the file type and the set-user-ID bit 04000 are
  // removed.
  EXPECT_EQ(entry.attributes.unixPermissions, 0750u);
  EXPECT_TRUE(entry.attributes.modifiedTime.has_value());

  const ZipEntry before = entry;
  // With three entries the last index is 2, so 3 is just past the end; a failed query must leave
  // the earlier name in place.
  EXPECT_NE(reader.QueryEntry(3, entry), 0);
  EXPECT_NE(reader.QueryEntry(-2, entry), 0);
  EXPECT_EQ(entry.name, before.name);
}

TEST(ZipReaderTest, StreamsEntryDataInBoundedChunks) {
  const std::string data = test_zip::NoiseBytes(100000, 3);
  ZipReader reader;
  ASSERT_TRUE(reader.OpenBytes(test_zip::BuildZip({Named("noise.bin", data)})));
  std::string read;
  std::size_t largest = 0;
  EXPECT_EQ(reader.ReadEntry(0,
                             [&](const char* chunk, std::size_t size) {
                               read.append(chunk, size);
                               largest = std::max(largest, size);
                               return true;
                             }),
            0);
  // Comparing inside EXPECT_TRUE keeps a failure from printing 100000 bytes of noise.
  EXPECT_TRUE(read == data);
  EXPECT_LE(largest, ZipReader::kReadChunk);
  // A callback that returns false stops the read, and the caller sees that as a failure.
  EXPECT_NE(reader.ReadEntry(0, [](const char*, std::size_t) { return false; }), 0);
}

TEST(ZipReaderTest, ReportsCorruptAndEncryptedData) {
  Entry badCrc = Named("bad.txt", std::string(70000, 'b'));
  badCrc.corruptCrc = true;
  Entry encrypted = Named("secret.txt", "s");
  encrypted.flags = 1;
  ZipReader reader;
  ASSERT_TRUE(reader.OpenBytes(test_zip::BuildZip({badCrc, encrypted})));
  const auto ignore = [](const char*, std::size_t) { return true; };
  // The callback accepts every chunk, so the failure can only come from the reader.
  EXPECT_NE(reader.ReadEntry(0, ignore), 0);
  ZipEntry entry;
  // An encrypted entry can still be queried; only reading its data is refused.
  ASSERT_EQ(reader.QueryEntry(1, entry), 0);
  EXPECT_TRUE(entry.encrypted);
  EXPECT_NE(reader.ReadEntry(1, ignore), 0);
}

}  // namespace

// Temporary folders and the Rule builder of the support library.
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/json_value.h"
#include "tests/support/rule.h"

namespace test_support {
namespace {

TEST(TempDirTest, MakesAFreshFolderAndRemovesItWithItsContents) {
  std::string path;
  {
    // The inner block ends the life of dir, while path is declared outside it, so the last check
    // looks for the folder after the destructor has run.
    TempDir dir("support-test");
    ASSERT_TRUE(dir.Valid());
    path = dir.path();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    std::filesystem::create_directory(dir.File("sub"));
    // The length of 3 keeps the null byte and the b behind it; without it the string would end at
    // "a", and a write or read that stops at a null would pass unnoticed.
    ASSERT_TRUE(WriteFile(dir.File("sub/file.bin"), std::string("a\0b", 3)));
    std::string bytes;
    ASSERT_TRUE(ReadFile(dir.File("sub/file.bin"), bytes));
    EXPECT_EQ(bytes, std::string("a\0b", 3));

    // Made from the same prefix while the first folder still exists, so the prefix alone must not
    // decide the path.
    TempDir other("support-test");
    EXPECT_NE(other.path(), path);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TempDirTest, MovingHandsOverTheFolder) {
  TempDir first("support-test");
  std::string path = first.path();
  TempDir second(std::move(first));
  EXPECT_FALSE(first.Valid());  // NOLINT(bugprone-use-after-move): moved-from state is defined
  EXPECT_EQ(second.path(), path);
  TempDir third("support-test");
  std::string replaced = third.path();
  // The target already owns a folder: assignment has to remove that one and then take over the
  // source's, which stays on disk throughout.
  third = std::move(second);
  EXPECT_EQ(third.path(), path);
  EXPECT_FALSE(std::filesystem::exists(replaced));
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(ReadFileTest, MissingFileFails) {
  // Filled beforehand, so that the check below proves a failed read empties the output and leaves
  // no old bytes behind.
  std::string bytes = "old";
  EXPECT_FALSE(ReadFile("/nonexistent/tessaron/file", bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST(RuleTest, RendersEveryKeyOnceAndOneBodySource) {
  Rule rule;
  // Status and the body are each set twice on purpose: the later call wins, so 201 replaces 500
  // and Body drops the earlier BodyFile.
  rule.Status(500)
      .Status(201)
      .BodyFile("/tmp/x")
      .Body("text \"quoted\"")
      .Header("X-A", "1")
      .Header("X-B", "2")
      .Slow(3, 4)
      .DropAfter(7);
  auto v = ParseJson(rule.ToJson());
  ASSERT_TRUE(v.has_value()) << rule.ToJson();
  EXPECT_EQ(JsonInt(*v, "status"), 201);
  EXPECT_EQ(JsonText(*v, "body"), "text \"quoted\"");
  EXPECT_FALSE(v->contains("body_file"));
  EXPECT_EQ(JsonInt(*v, "drop_after"), 7);
  EXPECT_EQ(JsonInt(v->at("slow"), "chunk"), 3);
  ASSERT_EQ(v->at("headers").size(), 2u);
  // Headers are a list of name and value pairs in the order of the calls, so [1][0] is the name of
  // the second.
  EXPECT_EQ(JsonBytes(v->at("headers")[1][0]), "X-B");

  // Bytes that are not printable text travel as base64.
  auto binary = ParseJson(Rule().Body(std::string("\x00\xff", 2)).ToJson());
  ASSERT_TRUE(binary.has_value());
  // The bytes 00 FF split into the six-bit groups 0, 15 and 60, which are A, P and 8, and one =
  // fills up the group of four.
  EXPECT_EQ(JsonText(*binary, "body_b64"), "AP8=");
  EXPECT_FALSE(binary->contains("body"));
  EXPECT_EQ(ParseJson(Rule().ToJson())->size(), 0u);
}

}  // namespace
}  // namespace test_support

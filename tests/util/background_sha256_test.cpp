// The digest taken on its own thread: the same digests as taken in place, across block borders,
// resets and several digests in a row, with bytes arriving in pieces of any size.
#include "util/background_sha256.h"

#include <gtest/gtest.h>

#include "platform/sha256.h"

namespace {

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 2654435761u) >> 11);
  }
  return bytes;
}

std::string InPlace(const std::string& bytes) {
  platform::Sha256 digest;
  digest.Update(bytes.data(), bytes.size());
  return digest.FinishHex();
}

TEST(BackgroundSha256Test, SameDigestsAsInPlace) {
  const std::size_t block = BackgroundSha256::kBlockSize;
  struct Case {
    std::size_t size;
    std::size_t piece;  // bytes per Update
  };
  const Case cases[] = {
      {0, 1},
      {3, 1},
      {block - 1, 4096},
      {block, block},
      {block + 1, 7},
      {3 * block, 16384},
      {(BackgroundSha256::kPendingBlocks + 3) * block + 5, block * 3},
  };
  BackgroundSha256 digest;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes in pieces of " << c.piece);
    const std::string bytes = Bytes(c.size);
    for (std::size_t at = 0; at < bytes.size(); at += c.piece) {
      digest.Update(bytes.data() + at, std::min(c.piece, bytes.size() - at));
    }
    EXPECT_EQ(digest.FinishHex(), InPlace(bytes));
  }
}

TEST(BackgroundSha256Test, ResetForgetsWhatCameBefore) {
  const std::string before = Bytes(BackgroundSha256::kBlockSize * 2 + 100);
  const std::string after = Bytes(12345);
  BackgroundSha256 digest;
  digest.Update(before.data(), before.size());
  digest.Reset();
  digest.Update(after.data(), after.size());
  EXPECT_EQ(digest.FinishHex(), InPlace(after));
  // Dropped unfinished when it goes.
  BackgroundSha256 abandoned;
  abandoned.Update(before.data(), before.size());
}

}  // namespace

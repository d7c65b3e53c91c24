// The temporary package name's random text: alphabet, length, per-second seeding, sequence.
#include "util/random_text.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "util/lcg_random.h"

namespace {

TEST(RandomText, KnownSeedsGiveTheRuntimeSequence) {
  struct Case {
    std::uint32_t seed;
    const char* expected;
  };
  for (const Case& c : {Case{1, "PiIOrLma9uJV"}, Case{0, "MHhRJqXD355c"}}) {
    EXPECT_EQ(RandomText(12, c.seed), c.expected) << "seed " << c.seed;
  }
}

TEST(RandomText, LengthZeroOrLessIsEmpty) {
  for (int length : {0, -1, -100}) {
    EXPECT_EQ(RandomText(length), "");
    EXPECT_EQ(RandomText(length, 7u), "");
  }
}

TEST(RandomText, SameSecondSameText) {
  // Both calls reseed from the clock; they differ only when a second boundary falls between them.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::string a = RandomText(12);
    const std::string b = RandomText(12);
    if (a == b) {
      SUCCEED();
      return;
    }
  }
  FAIL() << "three pairs of calls in a row gave different texts";
}

TEST(RandomText, DigitZeroComesTwiceAsOften) {
  std::map<char, int> counts;
  const int draws = 63 * 20000;
  const std::string text = RandomText(draws, 12345u);
  ASSERT_EQ(text.size(), static_cast<std::size_t>(draws));
  for (char c : text) {
    ++counts[c];
  }
  ASSERT_EQ(counts.size(), 62u);  // a-z, A-Z, 0-9
  const double expected = draws / 63.0;
  for (const auto& [c, n] : counts) {
    const double share = n / expected;
    if (c == '0') {
      EXPECT_NEAR(share, 2.0, 0.1) << c;
    } else {
      EXPECT_NEAR(share, 1.0, 0.1) << c;
    }
  }
}

TEST(LcgRandom, StateBelongsToTheThread) {
  SeedRandom(1);
  const int first = NextRandom();
  int otherThreadFirst = -1;
  std::thread other([&] {
    SeedRandom(99);
    otherThreadFirst = NextRandom();
  });
  other.join();
  SeedRandom(1);
  EXPECT_EQ(NextRandom(), first);
  SeedRandom(99);
  EXPECT_EQ(NextRandom(), otherThreadFirst);
}

TEST(LcgRandom, ValuesStayBelow32768) {
  SeedRandom(0xFFFFFFFFu);
  for (int i = 0; i < 100000; ++i) {
    const int r = NextRandom();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

}  // namespace

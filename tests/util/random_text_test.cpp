// The temporary package name's random text: alphabet, length, per-second seeding, sequence.
#include "util/random_text.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <thread>
#include <vector>

#include "util/calendar_clock.h"
#include "util/lcg_random.h"

namespace {

// The calendar clock stands still at a second the test sets.
class RandomTextAtSecond : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCalendarClockHook([this] { return second_; });
  }
  void TearDown() override { SetCalendarClockHook(nullptr); }
  void SetSecond(std::int64_t second) { second_ = second; }

 private:
  std::int64_t second_ = 0;
};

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

TEST_F(RandomTextAtSecond, SeedIsTheCurrentSecondsLowThirtyTwoBits) {
  struct Case {
    std::int64_t second;
    const char* expected;
  };
  const Case cases[] = {
      {1, "PiIOrLma9uJV"},
      {0, "MHhRJqXD355c"},
      {(std::int64_t{1} << 32) + 1, "PiIOrLma9uJV"},  // past 2106: only the low bits seed
  };
  for (const Case& c : cases) {
    SetSecond(c.second);
    EXPECT_EQ(RandomText(12), c.expected) << "second " << c.second;
  }
}

TEST_F(RandomTextAtSecond, SameSecondSameTextNextSecondAnother) {
  SetSecond(1788000000);
  const std::string first = RandomText(12);
  NextRandom();  // draws in between change nothing: every call reseeds
  EXPECT_EQ(RandomText(12), first);
  SetSecond(1788000001);
  const std::string next = RandomText(12);
  EXPECT_NE(next, first);
  EXPECT_EQ(next, RandomText(12, 1788000001u));
}

TEST(RandomText, WithoutReplacementTheSystemClockSeeds) {
  // A pair of clock readings around the call pins its second, unless a second boundary falls
  // between them.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t before = std::time(nullptr);
    const std::string text = RandomText(12);
    if (std::time(nullptr) == before) {
      EXPECT_EQ(text, RandomText(12, static_cast<std::uint32_t>(before)));
      return;
    }
  }
  FAIL() << "three calls in a row each straddled a second boundary";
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

// Seeded with 1, the runtime's sequence starts 41, 18467, 6334. Another thread's seeding and
// draws leave this thread's sequence where it was, and a new thread starts from seed 1.
TEST(LcgRandom, StateBelongsToTheThread) {
  SeedRandom(1);
  EXPECT_EQ(NextRandom(), 41);
  std::vector<int> other;
  std::thread thread([&other] {
    other.push_back(NextRandom());
    SeedRandom(99);
    other.push_back(NextRandom());
    other.push_back(NextRandom());
  });
  thread.join();
  EXPECT_EQ(other.front(), 41);
  EXPECT_EQ(NextRandom(), 18467);
  EXPECT_EQ(NextRandom(), 6334);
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

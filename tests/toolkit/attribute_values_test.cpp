// Value notations of layout attributes: colours, rectangles, booleans, image descriptions and
// Default attribute lists.
#include <gtest/gtest.h>

#include "toolkit/markup/attribute_values.h"
#include "toolkit/markup/image_description.h"
#include "toolkit/markup/style_defaults.h"

namespace toolkit {
namespace {

TEST(AttributeValues, ColoursInEveryNotation) {
  // Eight digits start with the alpha, so #80102030 is half transparent; six digits get full
  // alpha, so #000000 becomes 0xFF000000. The prefix may be #, 0x or missing, and the case of the
  // digits is free. A wrong digit, nine digits or a prefix alone gives no colour instead of a
  // guess.
  struct Case {
    const char* text;
    std::optional<Color> want;
  } cases[] = {
      {"#FFE6ECF7", 0xFFE6ECF7},    {"0xFF60ABFF", 0xFF60ABFF}, {"FF2C8FFF", 0xFF2C8FFF},
      {"0xffffffff", 0xFFFFFFFF},   {"#ff555555", 0xFF555555},  {"#000000", 0xFF000000},
      {"#80102030", 0x80102030},    {"", std::nullopt},         {"#GG0000", std::nullopt},
      {"#123456789", std::nullopt}, {"0x", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseColor(c.text), c.want) << c.text;
}

TEST(AttributeValues, RectanglesSizesAndBooleans) {
  EXPECT_EQ(ParseRect("5,7,2,2"), (Rect{5, 7, 2, 2}));
  EXPECT_EQ(ParseRect("0,-12,0,0"), (Rect{0, -12, 0, 0}));
  // Two numbers serve for both pairs of sides: 15 for left and right, 0 for top and bottom. Three
  // numbers, as below, are refused.
  EXPECT_EQ(ParseRect("15,0"), (Rect{15, 0, 15, 0}));
  EXPECT_EQ(ParseRect(" 1 , 2 , 3 , 4 "), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(ParseRect("1,2,3"), std::nullopt);
  EXPECT_EQ(ParseRect("a,b,c,d"), std::nullopt);
  EXPECT_EQ(ParseSize("658,357"), (Size{658, 357}));
  EXPECT_EQ(ParseSize("658"), std::nullopt);
  EXPECT_EQ(ParseBool("true"), true);
  EXPECT_EQ(ParseBool("FALSE"), false);
  // Only the words true and false count, in either case; numbers are no booleans.
  EXPECT_EQ(ParseBool("1"), std::nullopt);
  EXPECT_EQ(ParseInt("-10"), -10);
  // The whole text has to be a number: it is refused, not cut to 12.
  EXPECT_EQ(ParseInt("12px"), std::nullopt);
}

TEST(AttributeValues, ImageDescriptions) {
  // Text without any key is taken as the file name itself, and the optional parts stay unset.
  auto bare = ParseImageDescription("logo_line.png");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->file, "logo_line.png");
  EXPECT_FALSE(bare->dest);

  auto full = ParseImageDescription("file='scroll.png' source='0,8,8,25' corner='5,5,5,5'");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->file, "scroll.png");
  EXPECT_EQ(full->source, (Rect{0, 8, 8, 25}));
  EXPECT_EQ(full->corner, (Rect{5, 5, 5, 5}));

  auto dest = ParseImageDescription("file='arrow_down.png' dest='175,9,183,16'");
  ASSERT_TRUE(dest);
  EXPECT_EQ(dest->dest, (Rect{175, 9, 183, 16}));

  // Three ways to fail: a stray character after a closing quote, a key that is not known, and a
  // quote that is never closed.
  EXPECT_FALSE(ParseImageDescription("file='x.png' dest='1,2'x"));
  EXPECT_FALSE(ParseImageDescription("file='x.png' colour='red'"));
  EXPECT_FALSE(ParseImageDescription("file='x.png"));
  EXPECT_TRUE(ParseImageDescription("")->Empty());
}

TEST(AttributeValues, DefaultAttributeLists) {
  AttributeList list;
  // The outer values stand in double quotes, so the single quotes of the image description inside
  // pass through untouched and can be parsed later by ParseImageDescription. The entries keep the
  // order in which they were written.
  ASSERT_TRUE(ParseAttributeList(
      R"(width="8" showbutton1="true" button1normalimage="file='scroll.png' source='0,0,8,8'")",
      list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (std::pair<std::string, std::string>{"width", "8"}));
  EXPECT_EQ(list[2].second, "file='scroll.png' source='0,0,8,8'");

  AttributeList bad;
  // A value without its closing quote fails, and so does a name without an equals sign.
  EXPECT_FALSE(ParseAttributeList(R"(width="8)", bad));
  EXPECT_FALSE(ParseAttributeList(R"(width 8)", bad));
}

}  // namespace
}  // namespace toolkit

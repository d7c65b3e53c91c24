// Where text lands: a negative top text margin lifts it, a single-line label is cut at its edge,
// a Text control wraps onto further lines.
#include <gtest/gtest.h>

#include <optional>

#include "window_fixture.h"

namespace toolkit {
namespace {

class TextPlacement : public toolkit_test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    Open("text.xml");
    surface_ = backend_.Render(W());
    ASSERT_TRUE(surface_);
  }
  void TearDown() override {
    if (surface_)
      cairo_surface_destroy(surface_);
    HeadlessWindowTest::TearDown();
  }
  bool Dark(int x, int y) const {
    const unsigned char* p = cairo_image_surface_get_data(surface_) +
                             y * cairo_image_surface_get_stride(surface_) + x * 4;
    return p[0] < 0x80 && p[1] < 0x80 && p[2] < 0x80;
  }
  // The first row of r that holds a dark pixel, if any.
  std::optional<int> TopInk(const Rect& r) const {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (Dark(x, y))
          return y;
      }
    }
    return std::nullopt;
  }
  int InkCount(const Rect& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x)
        n += Dark(x, y) ? 1 : 0;
    }
    return n;
  }
  cairo_surface_t* surface_ = nullptr;
};

TEST_F(TextPlacement, NegativeTopMarginLiftsCentredTextByHalf) {
  auto plain = TopInk({0, 0, 100, 40});
  auto lifted = TopInk({100, 0, 200, 40});
  ASSERT_TRUE(plain && lifted);
  EXPECT_NEAR(*plain - *lifted, 6, 1);
}

TEST_F(TextPlacement, SingleLineLabelIsCutAtItsEdge) {
  EXPECT_GT(InkCount({0, 40, 50, 60}), 20);
  EXPECT_EQ(InkCount({50, 40, 200, 60}), 0);
}

TEST_F(TextPlacement, TextWrapsOntoMoreLines) {
  // 12-pixel lines: the first line's ink is in the top 16 rows, the second below them.
  EXPECT_GT(InkCount({0, 60, 200, 76}), 20);
  EXPECT_GT(InkCount({0, 77, 200, 100}), 20);
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

// colors.xml: one button whose text is red, green when hot, blue when pushed, black disabled.
class ButtonTextColours : public toolkit_test::HeadlessWindowTest {
 protected:
  // The dominant text colour: 'r', 'g', 'b' or 'k' (black), '?' when there is no text.
  char TextColour() {
    cairo_surface_t* s = backend_.Render(W());
    int counts[4] = {};
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 100; ++x) {
        const unsigned char* p = data + y * cairo_image_surface_get_stride(s) + x * 4;
        int b = p[0], g = p[1], r = p[2];
        if (r > 150 && g < 100 && b < 100)
          ++counts[0];
        if (g > 150 && r < 100 && b < 100)
          ++counts[1];
        if (b > 150 && r < 100 && g < 100)
          ++counts[2];
        if (r < 60 && g < 60 && b < 60)
          ++counts[3];
      }
    }
    cairo_surface_destroy(s);
    int best = 0;
    for (int i = 1; i < 4; ++i)
      best = counts[i] > counts[best] ? i : best;
    return counts[best] > 10 ? "rgbk"[best] : '?';
  }
};

TEST_F(ButtonTextColours, FollowTheButtonState) {
  Open("colors.xml");
  EXPECT_EQ(TextColour(), 'r');
  backend_.MouseMove(W(), {50, 15});
  EXPECT_EQ(TextColour(), 'g');
  backend_.MouseDown(W(), {50, 15});
  EXPECT_EQ(TextColour(), 'b');
  backend_.MouseUp(W(), {50, 15});
  W().FindControl("b")->SetEnabled(false);
  EXPECT_EQ(TextColour(), 'k');
}

}  // namespace
}  // namespace toolkit

// What windows paint with the Direct2D canvas (offscreen, on a WIC bitmap): button pictures by
// state, pictures by description (nine-slice, dest and source, missing ones), the progress bar,
// and DirectWrite text: inside its control, cut at a label's edge, wrapped in a Text, lifted by a
// negative margin; a face the system lacks still draws.
#include <optional>

#include "tests/toolkit/win32/win32_window_fixture.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/progress.h"
#include "toolkit/render/win32/dwrite_text.h"

namespace toolkit {
namespace {

using toolkit_test::kBlue;
using toolkit_test::kGreen;
using toolkit_test::kGrey;
using toolkit_test::kRed;
using toolkit_test::kWhite;

class D2DRender : public toolkit_test::Win32WindowTest {
 protected:
  std::uint32_t Pixel(int x, int y) {
    auto picture = Picture();
    EXPECT_TRUE(picture);
    return picture ? picture->At(x, y) : 0;
  }
  bool Dark(const win32::Picture& p, int x, int y) {
    const std::uint32_t v = p.At(x, y);
    return ((v >> 16) & 0xFF) < 0x80 && ((v >> 8) & 0xFF) < 0x80 && (v & 0xFF) < 0x80;
  }
  int InkCount(const win32::Picture& p, const Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x)
        n += Dark(p, x, y) ? 1 : 0;
    }
    return n;
  }
  std::optional<int> TopInk(const win32::Picture& p, const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        if (Dark(p, x, y))
          return y;
      }
    }
    return std::nullopt;
  }
};

TEST_F(D2DRender, ButtonShowsThePictureOfItsState) {
  Open("interact.xml");
  EXPECT_EQ(Pixel(280, 20), kRed);
  Move(280, 20);
  EXPECT_EQ(Pixel(280, 20), kGreen);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(280, 20));
  EXPECT_EQ(Pixel(280, 20), kBlue);
  Send(WM_LBUTTONUP, 0, MAKELPARAM(280, 20));
  W().Find<Button>("btn_close")->SetEnabled(false);
  EXPECT_EQ(Pixel(280, 20), kGrey);
}

TEST_F(D2DRender, PicturesByNameDescriptionNineSliceAndMissing) {
  Open("images.xml");
  auto p = Picture();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->At(10, 30), kGreen);  // missing picture: the background colour only
  // nine (20..60 x 0..60): 2-pixel red corners and edges kept, blue middle stretched.
  EXPECT_EQ(p->At(20, 0), kRed);
  EXPECT_EQ(p->At(21, 59), kRed);
  EXPECT_EQ(p->At(59, 30), kRed);
  EXPECT_EQ(p->At(40, 30), kBlue);
  EXPECT_EQ(p->At(23, 3), kBlue);
  // dest (60..80): the red half of bar.png at 2,2,7,6 inside the control, white elsewhere.
  EXPECT_EQ(p->At(64, 4), kRed);
  EXPECT_EQ(p->At(70, 4), kWhite);
  EXPECT_EQ(p->At(64, 30), kWhite);
}

TEST_F(D2DRender, ProgressForeImageFollowsTheValue) {
  Open("interact.xml");
  auto* bar = W().Find<Progress>("slr");
  ASSERT_TRUE(bar);
  struct Case {
    int value;
    std::uint32_t at_130;
    std::uint32_t at_200;
  } cases[] = {{0, kBlue, kBlue}, {50, kRed, kBlue}, {100, kRed, kGreen}};
  for (const Case& c : cases) {
    bar->SetValue(c.value);
    EXPECT_EQ(Pixel(130, 72), c.at_130) << c.value;
    EXPECT_EQ(Pixel(200, 72), c.at_200) << c.value;
  }
}

TEST_F(D2DRender, NineSliceCornersLargerThanThePictureAreCutToFit) {
  Open("interact.xml");
  ASSERT_TRUE(W().FindControl("lblMsg")->SetBkImageText(
      "file='nine.png' source='0,0,8,8' corner='5,5,5,5'"));
  auto p = Picture();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->At(0, 110), kRed);
  EXPECT_EQ(p->At(299, 199), kRed);
  EXPECT_EQ(p->At(3, 113), kBlue);
}

TEST_F(D2DRender, TextIsPlacedCutAndWrappedAsTheToolkitLaysItOut) {
  Open("text.xml");
  auto p = Picture();
  ASSERT_TRUE(p);
  // A negative top margin of 12 lifts centred text by half of it.
  auto plain = TopInk(*p, {0, 0, 100, 40});
  auto lifted = TopInk(*p, {100, 0, 200, 40});
  ASSERT_TRUE(plain && lifted);
  EXPECT_NEAR(*plain - *lifted, 6, 1);
  // A single-line label is cut at its edge.
  EXPECT_GT(InkCount(*p, {0, 40, 50, 60}), 20);
  EXPECT_EQ(InkCount(*p, {50, 40, 200, 60}), 0);
  // A Text wraps: ink on its first line and below it.
  EXPECT_GT(InkCount(*p, {0, 60, 200, 76}), 20);
  EXPECT_GT(InkCount(*p, {0, 77, 200, 100}), 20);
}

TEST_F(D2DRender, AFaceTheSystemLacksFallsBackToOneThatDraws) {
  EXPECT_FALSE(win32::ResolveFontFamily("Tessaron No Such Face").empty());
  EXPECT_NE(win32::ResolveFontFamily("Tessaron No Such Face"), L"Tessaron No Such Face");
  FontSpec missing;
  missing.face = "Tessaron No Such Face";
  win32::DWriteTextMetrics metrics;
  EXPECT_GT(metrics.TextWidth(missing, "Installa"), 20);
  EXPECT_GT(metrics.LineHeight(missing), 8);
  EXPECT_EQ(metrics.TextWidth(missing, ""), 0);
}

}  // namespace
}  // namespace toolkit

// What windows paint under the headless backend: button pictures by state, images missing from
// the package (disk fallback, else drawn without), nine-slice corners, dest and source, the
// progress bar's fore image by value, text, and all of it on a display of a higher scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "tests/support/current_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/progress.h"
#include "window_fixture.h"

namespace toolkit {
namespace {

using toolkit_test::kBlue;
using toolkit_test::kGreen;
using toolkit_test::kGrey;
using toolkit_test::kRed;
using toolkit_test::kWhite;

using Render = toolkit_test::HeadlessWindowTest;

TEST_F(Render, ButtonShowsThePictureOfItsState) {
  Open("interact.xml");
  Point centre{280, 20};
  EXPECT_EQ(Pixel(centre.x, centre.y), kRed);
  backend_.MouseMove(W(), centre);
  EXPECT_EQ(Pixel(centre.x, centre.y), kGreen);
  backend_.MouseDown(W(), centre);
  EXPECT_EQ(Pixel(centre.x, centre.y), kBlue);  // the pushed picture while held
  backend_.MouseUp(W(), centre);
  EXPECT_EQ(Pixel(centre.x, centre.y), kGreen);
  W().Find<Button>("btn_close")->SetEnabled(false);
  EXPECT_EQ(Pixel(centre.x, centre.y), kGrey);
}

TEST_F(Render, ImagesByNameDescriptionNineSliceAndMissing) {
  test_support::TempDir dir;
  test_support::CurrentFolder inDir(dir.path());
  Open("images.xml");
  // "missing": not in the package and not on disk: only the background colour.
  EXPECT_EQ(Pixel(10, 30), kGreen);
  // "nine" (20..60 x 0..60): 2-pixel red corners and edges kept, blue middle stretched.
  EXPECT_EQ(Pixel(20, 0), kRed);
  EXPECT_EQ(Pixel(21, 59), kRed);
  EXPECT_EQ(Pixel(59, 30), kRed);
  EXPECT_EQ(Pixel(40, 30), kBlue);
  EXPECT_EQ(Pixel(23, 3), kBlue);
  // "dest" (60..80): the red half of bar.png at 2,2,7,6 inside the control, white elsewhere.
  EXPECT_EQ(Pixel(64, 4), kRed);
  EXPECT_EQ(Pixel(70, 4), kWhite);
  EXPECT_EQ(Pixel(64, 30), kWhite);
  // "disk" (80..100): on_disk.png is read from the current folder when the package lacks it.
  EXPECT_EQ(Pixel(90, 30), kWhite);
}

TEST_F(Render, MissingImageFoundOnDiskRelativeToTheCurrentFolder) {
  test_support::TempDir dir;
  toolkit_test::UseFixtureSkin();
  auto bytes = SkinStore::Instance().ReadImage("state_hot.png");
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(
      test_support::WriteFile(dir.File("on_disk.png"), std::string(bytes->begin(), bytes->end())));
  test_support::CurrentFolder inDir(dir.path());
  Open("images.xml");
  EXPECT_EQ(Pixel(90, 30), kGreen);
}

TEST_F(Render, ProgressForeImageFollowsTheClampedValue) {
  Open("interact.xml");
  auto* bar = W().Find<Progress>("slr");
  ASSERT_TRUE(bar);
  struct Case {
    int value;
    int want_value;
    std::uint32_t at_130;  // 10 pixels into the bar
    std::uint32_t at_200;  // 80 pixels into the bar
  } cases[] = {
      {0, 0, kBlue, kBlue},     {50, 50, kRed, kBlue}, {100, 100, kRed, kGreen},
      {150, 100, kRed, kGreen}, {-5, 0, kBlue, kBlue},
  };
  for (const Case& c : cases) {
    bar->SetValue(c.value);
    EXPECT_EQ(bar->Value(), c.want_value);
    EXPECT_EQ(Pixel(130, 72), c.at_130) << c.value;
    EXPECT_EQ(Pixel(200, 72), c.at_200) << c.value;
  }
}

TEST_F(Render, TextIsDrawnInsideItsControl) {
  Open("interact.xml");
  int dark = 0;
  cairo_surface_t* s = backend_.Render(W());
  ASSERT_TRUE(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 110; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      std::uint32_t v;
      std::memcpy(&v, data + y * stride + x * 4, 4);
      if ((v & 0xFF) < 0x80)
        ++dark;
    }
  }
  cairo_surface_destroy(s);
  EXPECT_GT(dark, 50);
  // A background change of a control by description works the same as from the layout.
  EXPECT_TRUE(W().FindControl("lblMsg")->SetBkImageText("file='state_pushed.png'"));
  EXPECT_EQ(Pixel(5, 195), kBlue);
  EXPECT_FALSE(W().FindControl("lblMsg")->SetBkImageText("file='x.png"));
}

TEST_F(Render, NineSliceCornersLargerThanThePictureAreCutToFit) {
  Open("interact.xml");
  // Left and right corners (5 + 5) wider than the 8-pixel picture, as a thumb image may be.
  ASSERT_TRUE(W().FindControl("lblMsg")->SetBkImageText(
      "file='nine.png' source='0,0,8,8' corner='5,5,5,5'"));
  EXPECT_EQ(Pixel(0, 110), kRed);
  EXPECT_EQ(Pixel(299, 199), kRed);
  EXPECT_EQ(Pixel(3, 113), kBlue);
}

// On a display of twice the density the layout stays in layout pixels and each of them is four
// device pixels: pictures are stretched smoothly, flat areas keep their colour, text is drawn at
// the device's resolution, and input still speaks layout pixels.
TEST_F(Render, AtTwiceTheScaleTheLayoutStaysAndEveryPixelIsFour) {
  Open("images.xml");
  backend_.SetScale(2);
  cairo_surface_t* s = backend_.Render(W());
  ASSERT_TRUE(s);
  EXPECT_EQ(cairo_image_surface_get_width(s), 200);
  EXPECT_EQ(cairo_image_surface_get_height(s), 120);
  cairo_surface_destroy(s);
  EXPECT_EQ(W().Root()->Position(), (Rect{0, 0, 100, 60}));
  struct Case {
    Point layout;
    std::uint32_t colour;
  } cases[] = {
      {{10, 30}, kGreen},  // the background colour of "missing"
      {{20, 0}, kRed},     // a corner of "nine"
      {{40, 30}, kBlue},   // its stretched middle
      {{64, 4}, kRed},     // the picture placed by dest
      {{70, 4}, kWhite},
  };
  for (const Case& c : cases) {
    for (Point d :
         {Point{2 * c.layout.x, 2 * c.layout.y}, Point{2 * c.layout.x + 1, 2 * c.layout.y + 1}}) {
      EXPECT_EQ(Pixel(d.x, d.y), c.colour) << c.layout.x << "," << c.layout.y;
    }
  }
}

TEST_F(Render, TextAtTwiceTheScaleIsDrawnAtTheDevicesResolution) {
  Open("interact.xml");
  // The ink of lblMsg's text: its extent, and how many of its device pixels are neither paper
  // nor ink (the soft edge). Drawn at twice the resolution the text is twice as wide and tall,
  // and its soft edge grows with the outline (twice), not with the area (four times) as a
  // picture of the text stretched to twice its size would.
  auto ink = [this](double scale) {
    backend_.SetScale(scale);
    cairo_surface_t* s = backend_.Render(W());
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int n = static_cast<int>(scale);
    Rect extent{1 << 20, 1 << 20, -1, -1};
    int soft = 0;
    for (int y = 110 * n; y < 200 * n; ++y) {
      for (int x = 0; x < 300 * n; ++x) {
        std::uint32_t v;
        std::memcpy(&v, data + y * stride + x * 4, 4);
        const std::uint32_t blue = v & 0xFF;
        if (blue < 0xF0) {
          extent = {std::min(extent.left, x), std::min(extent.top, y),
                    std::max(extent.right, x + 1), std::max(extent.bottom, y + 1)};
        }
        if (blue >= 0x30 && blue < 0xD0)
          ++soft;
      }
    }
    cairo_surface_destroy(s);
    return std::make_pair(extent, soft);
  };
  const auto [one, soft_one] = ink(1);
  const auto [two, soft_two] = ink(2);
  EXPECT_NEAR(two.Width(), 2 * one.Width(), 4);
  EXPECT_NEAR(two.Height(), 2 * one.Height(), 4);
  EXPECT_LT(soft_two, 3 * soft_one);
  // The button under a layout point is still found there.
  backend_.Click(W(), {30, 90});
  EXPECT_EQ(W().notes, std::vector<std::string>{"click:btn_ok"});
}

TEST_F(Render, DeviceRectanglesOfTouchingControlsTouch) {
  Open("interact.xml");
  for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    backend_.SetScale(scale);
    const Rect ok = W().ToDevice(W().FindControl("btn_ok")->Position());
    const Rect off = W().ToDevice(W().FindControl("btn_off")->Position());
    EXPECT_EQ(ok.right, off.left) << scale;
    EXPECT_EQ(ok.left, 0) << scale;
    EXPECT_NEAR(ok.Width(), 60 * scale, 1) << scale;
    EXPECT_NEAR(off.top, 70 * scale, 0.5) << scale;
  }
}

}  // namespace
}  // namespace toolkit

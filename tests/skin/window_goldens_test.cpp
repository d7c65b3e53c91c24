// Every window of the skin, rendered headless by the skin viewer in the states the program shows
// it in, compared with the committed pictures in golden/. A pixel differs when one of its
// channels is more than kChannelTolerance off; a window differs when more than
// kDifferingShare of its pixels do. The rendering is written to golden_actual/ in the build
// folder (with a .diff.png marking the differing pixels in red); TESSARON_UPDATE_GOLDENS=1
// copies it over the committed picture instead (tests/skin/update_goldens.sh).
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

constexpr int kChannelTolerance = 24;
constexpr double kDifferingShare = 0.0005;

struct GoldenCase {
  const char* name;
  std::vector<std::string> args;  // for tessaron-skin-view, without --png
};

// The font state of each window is the one it has when a real run first shows it: the main
// window's shared fonts exist from its creation (so every dialog is rendered --with install.xml);
// a message box's 13-pixel font 0 replaces the shared font 0 once one has been built. The
// documents are opened from page 0, usually before any message box, so they show font 0 at 12
// pixels; "eula_after_message_box" is the same window after the exit confirmation was shown.
const GoldenCase kCases[] = {
    {"main_357_page0", {"install.xml"}},
    // The folder panel open: 60 pixels taller, the arrow turned, the proposed folder shown.
    {"main_417_page0_folder",
     {"install.xml", "--height", "417", "--show", "more_config_info", "--hide", "btn_show_more",
      "--show", "btn_hide_more", "--text", "edit_dir=C:\\Program Files (x86)"}},
    // Installing: 55 pixels taller than 357, the frame's buttons and logo hidden, 45% done.
    {"main_412_page1_installing",
     {"install.xml", "--page", "1", "--height", "412", "--hide", "btn_close", "--hide", "btn_min",
      "--hide", "logo_png", "--value", "slr_progress=45", "--text", "progress_tip=45%"}},
    {"main_357_page2_finished", {"install.xml", "--page", "2"}},
    {"msgbox", {"msgBox.xml", "--with", "install.xml"}},
    {"pathmsgbox", {"pathmsgbox.xml", "--with", "install.xml"}},
    {"eula", {"eula.xml", "--with", "install.xml"}},
    {"privacypolicy", {"privacypolicy.xml", "--with", "install.xml"}},
    {"eula_after_message_box", {"eula.xml", "--with", "install.xml", "--with", "msgBox.xml"}},
};

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

Surface LoadPng(const std::string& path) {
  Surface s(cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  // Both sides in one format, so the pixels compare as 0xAARRGGBB words.
  Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                          cairo_image_surface_get_width(s.get()),
                                          cairo_image_surface_get_height(s.get())));
  cairo_t* cr = cairo_create(argb.get());
  cairo_set_source_surface(cr, s.get(), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(argb.get());
  return argb;
}

std::uint32_t PixelAt(cairo_surface_t* s, int x, int y) {
  std::uint32_t v = 0;
  std::memcpy(&v, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4,
              4);
  return v;
}

int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                   static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

struct Comparison {
  int differing = 0;
  int largest = 0;
  int left = 0, top = 0, right = -1, bottom = -1;  // bounds of the differing pixels
};

// Compares two pictures of one size and writes a picture of the differences: the actual one,
// faded, with the differing pixels in red.
Comparison Compare(cairo_surface_t* golden, cairo_surface_t* actual, const std::string& diff_path) {
  Comparison c;
  int w = cairo_image_surface_get_width(actual);
  int h = cairo_image_surface_get_height(actual);
  c.left = w;
  c.top = h;
  Surface diff(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  unsigned char* out = cairo_image_surface_get_data(diff.get());
  int stride = cairo_image_surface_get_stride(diff.get());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t a = PixelAt(actual, x, y);
      int d = ChannelDifference(PixelAt(golden, x, y), a);
      std::uint32_t mark = 0xFF000000 | (((a >> 1) & 0x7F7F7F) + 0x7F7F7F);
      if (d > kChannelTolerance) {
        ++c.differing;
        c.left = std::min(c.left, x);
        c.top = std::min(c.top, y);
        c.right = std::max(c.right, x);
        c.bottom = std::max(c.bottom, y);
        mark = 0xFFFF0000;
      }
      c.largest = std::max(c.largest, d);
      std::memcpy(out + y * stride + x * 4, &mark, 4);
    }
  }
  cairo_surface_mark_dirty(diff.get());
  if (c.differing > 0)
    cairo_surface_write_to_png(diff.get(), diff_path.c_str());
  return c;
}

// Names the case in test output.
void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowGoldens : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(WindowGoldens, RenderAsCommitted) {
  const GoldenCase& c = GetParam();
  std::filesystem::create_directories(TESSARON_GOLDEN_ACTUAL_DIR);
  std::string actual_path = std::string(TESSARON_GOLDEN_ACTUAL_DIR) + "/" + c.name + ".png";
  std::string golden_path = std::string(TESSARON_GOLDEN_DIR) + "/" + c.name + ".png";
  std::filesystem::remove(actual_path);
  std::filesystem::remove(std::string(TESSARON_GOLDEN_ACTUAL_DIR) + "/" + c.name + ".diff.png");
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--png", actual_path});
  ProgramResult run = RunProgram(TESSARON_SKIN_VIEW, args);
  ASSERT_EQ(run.exit_code, 0) << "tessaron-skin-view failed";

  const char* update = std::getenv("TESSARON_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::filesystem::copy_file(actual_path, golden_path,
                               std::filesystem::copy_options::overwrite_existing);
    GTEST_SKIP() << "golden rewritten: " << golden_path;
  }

  Surface golden = LoadPng(golden_path);
  Surface actual = LoadPng(actual_path);
  ASSERT_TRUE(golden) << "cannot read " << golden_path;
  ASSERT_TRUE(actual) << "cannot read " << actual_path;
  int w = cairo_image_surface_get_width(actual.get());
  int h = cairo_image_surface_get_height(actual.get());
  ASSERT_EQ(w, cairo_image_surface_get_width(golden.get())) << "width; see " << actual_path;
  ASSERT_EQ(h, cairo_image_surface_get_height(golden.get())) << "height; see " << actual_path;

  std::string diff_path = std::string(TESSARON_GOLDEN_ACTUAL_DIR) + "/" + c.name + ".diff.png";
  Comparison cmp = Compare(golden.get(), actual.get(), diff_path);
  EXPECT_LE(cmp.differing, static_cast<int>(kDifferingShare * w * h))
      << cmp.differing << " of " << w * h << " pixels differ by more than " << kChannelTolerance
      << " (largest channel difference " << cmp.largest << ") within x " << cmp.left << ".."
      << cmp.right << ", y " << cmp.top << ".." << cmp.bottom << "\n  actual: " << actual_path
      << "\n  differences in red: " << diff_path << "\n  golden: " << golden_path;
}

INSTANTIATE_TEST_SUITE_P(Skin, WindowGoldens, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

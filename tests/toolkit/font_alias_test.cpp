// Fonts by family name: "Microsoft YaHei", which the layouts name, is drawn with the WenQuanYi
// Micro Hei face, and sizes are pixel heights.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

#include "toolkit/render/cairo/cairo_canvas.h"
#include "toolkit/render/cairo/font_setup.h"

namespace toolkit {
namespace {

std::string FaceFor(const char* family) {
  render::EnsureFontAliases();
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* wanted = pango_font_description_from_string(family);
  pango_font_description_set_absolute_size(wanted, 12 * PANGO_SCALE);
  PangoFont* font = pango_font_map_load_font(map, context, wanted);
  std::string face;
  if (font) {
    PangoFontDescription* got = pango_font_describe(font);
    face = pango_font_description_get_family(got);
    pango_font_description_free(got);
    g_object_unref(font);
  }
  pango_font_description_free(wanted);
  g_object_unref(context);
  return face;
}

TEST(Fonts, MicrosoftYaHeiIsServedByWenQuanYiMicroHei) {
  EXPECT_EQ(FaceFor("Microsoft YaHei"), "WenQuanYi Micro Hei");
}

TEST(Fonts, SizeIsThePixelHeightOfTheCharacters) {
  render::CairoTextMetrics metrics;
  FontSpec small;
  FontSpec big;
  big.size = 24;
  int small_width = metrics.TextWidth(small, "Installare");
  int big_width = metrics.TextWidth(big, "Installare");
  EXPECT_GT(small_width, 0);
  EXPECT_NEAR(big_width, 2 * small_width, small_width / 5);  // hinting rounds each glyph
  EXPECT_GE(metrics.LineHeight(small), 12);
  EXPECT_LT(metrics.LineHeight(small), 24);
  // The full-width colon and the ellipsis of the skin's texts have glyphs of their own.
  EXPECT_GT(metrics.TextWidth(small, "："), 6);
  EXPECT_GT(metrics.TextWidth(small, "…"), 3);
}

}  // namespace
}  // namespace toolkit

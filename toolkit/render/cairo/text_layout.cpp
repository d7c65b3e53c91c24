// Pango text layout: fonts by family and pixel height, cached descriptions.
#include "toolkit/render/cairo/text_layout.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "toolkit/render/cairo/font_setup.h"

namespace toolkit::render {
namespace {

// Builds pango layouts from a FontSpec and measures them. MakeLayout is the common path: it sets
// up the font aliases, takes a cached description from Describe, and sets text and underline. The
// two measuring functions create a layout that way, read its pixel size and release it.
// Descriptions stay in a static map for the rest of the program, and this deleter frees them at
// exit.
struct DescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

const PangoFontDescription* Describe(const FontSpec& font) {
  using Key = std::tuple<std::string, int, bool, bool>;
  static std::map<Key, std::unique_ptr<PangoFontDescription, DescriptionFree>> cache;
  // Underline is not part of the key, because it is a layout attribute and not a property of the
  // description.
  Key key{font.face, font.size, font.bold, font.italic};
  auto it = cache.find(key);
  if (it != cache.end())
    return it->second.get();
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, font.face.c_str());
  // The size is the character height in pixels.
  pango_font_description_set_absolute_size(d, static_cast<double>(font.size) * PANGO_SCALE);
  pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // The map takes ownership here; the raw pointer stays good because entries are never removed.
  cache.emplace(key, d);
  return d;
}

}  // namespace

PangoLayout* MakeLayout(cairo_t* cr, const FontSpec& font, std::string_view text) {
  // Has to come before the layout is made, so that the family lookup already sees the aliases.
  EnsureFontAliases();
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, Describe(font));
  // The explicit length lets the view lack a terminating zero.
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  if (font.underline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    // The layout holds its own reference to the list, so this one is given up.
    pango_attr_list_unref(attrs);
  }
  return layout;
}

int LayoutTextWidth(cairo_t* cr, const FontSpec& font, std::string_view text) {
  if (text.empty())
    return 0;
  PangoLayout* layout = MakeLayout(cr, font, text);
  // Keeps line breaks in the text from starting new paragraphs, so the width is that of one line.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  return width;
}

int LayoutLineHeight(cairo_t* cr, const FontSpec& font) {
  // The sample needs no particular letters to fit: the logical height comes from the font's ascent
  // and descent.
  PangoLayout* layout = MakeLayout(cr, font, "Ag");
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  return height;
}

}  // namespace toolkit::render

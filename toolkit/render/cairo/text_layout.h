// Pango text layout for the painting layer: fonts by family and pixel height.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string_view>

#include "toolkit/markup/font_table.h"

namespace toolkit::render {

// A layout of one paragraph of UTF-8 text in font on cr; the caller unrefs it.
PangoLayout* MakeLayout(cairo_t* cr, const FontSpec& font, std::string_view text);
int LayoutTextWidth(cairo_t* cr, const FontSpec& font, std::string_view text);
int LayoutLineHeight(cairo_t* cr, const FontSpec& font);

}  // namespace toolkit::render

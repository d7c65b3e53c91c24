// The drawing surface that controls paint on, and the text measurement they lay text out with.
// The core draws only through these; toolkit/render implements them with cairo and pango.
#pragma once

#include <optional>
#include <string_view>

#include "toolkit/base/geometry.h"
#include "toolkit/markup/attribute_values.h"
#include "toolkit/markup/font_table.h"
#include "toolkit/markup/image_description.h"

namespace toolkit {

enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter, kBottom };

struct TextStyle {
  FontSpec font;
  Color color = 0xFF000000;
  HAlign h_align = HAlign::kLeft;
  VAlign v_align = VAlign::kCenter;
  bool wrap = false;  // false: one line, cut at the rectangle's edge
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Advance width in pixels of a single line of UTF-8 text.
  virtual int TextWidth(const FontSpec& font, std::string_view utf8) = 0;
  // Height in pixels of one line of the font.
  virtual int LineHeight(const FontSpec& font) = 0;
};

class Canvas : public TextMetrics {
 public:
  // Clips later drawing to r (intersected with the current clip) until the matching PopClip.
  virtual void PushClip(const Rect& r) = 0;
  virtual void PopClip() = 0;
  virtual void FillRect(const Rect& r, Color color) = 0;
  // Draws an image description inside the control rectangle: at dest when given, else over the
  // whole rectangle; nine-slice when corner is set. Draws nothing when the image is missing.
  virtual void DrawImage(const ImageDescription& image, const Rect& control) = 0;
  // Pixel size of an image; nullopt when the image is missing or unreadable.
  virtual std::optional<Size> ImageSize(std::string_view file) = 0;
  virtual void DrawText(const Rect& r, std::string_view utf8, const TextStyle& style) = 0;

  // A border of the given widths on each side, drawn inside r.
  void DrawBorder(const Rect& r, const Rect& widths, Color color) {
    if ((color >> 24) == 0)
      return;
    FillRect({r.left, r.top, r.right, r.top + widths.top}, color);
    FillRect({r.left, r.bottom - widths.bottom, r.right, r.bottom}, color);
    FillRect({r.left, r.top + widths.top, r.left + widths.left, r.bottom - widths.bottom}, color);
    FillRect({r.right - widths.right, r.top + widths.top, r.right, r.bottom - widths.bottom},
             color);
  }
};

}  // namespace toolkit

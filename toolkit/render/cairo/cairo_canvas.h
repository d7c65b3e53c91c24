// The Canvas on a cairo context: colours, images (dest, source, nine-slice corners, fade) and
// pango text. Also a stand-alone TextMetrics for measuring outside of painting.
#pragma once

#include <cairo.h>

#include "toolkit/paint/canvas.h"

namespace toolkit::render {

class CairoCanvas : public Canvas {
 public:
  // Draws on cr, which must outlive the canvas. The canvas does not take a reference.
  explicit CairoCanvas(cairo_t* cr);

  void PushClip(const Rect& r) override;
  void PopClip() override;
  void FillRect(const Rect& r, Color color) override;
  void DrawImage(const ImageDescription& image, const Rect& control) override;
  std::optional<Size> ImageSize(std::string_view file) override;
  void DrawText(const Rect& r, std::string_view utf8, const TextStyle& style) override;
  int TextWidth(const FontSpec& font, std::string_view utf8) override;
  int LineHeight(const FontSpec& font) override;

 private:
  cairo_t* cr_;
};

// Text measurement on a private 1 x 1 surface.
class CairoTextMetrics : public TextMetrics {
 public:
  CairoTextMetrics();
  ~CairoTextMetrics() override;
  CairoTextMetrics(const CairoTextMetrics&) = delete;
  CairoTextMetrics& operator=(const CairoTextMetrics&) = delete;
  int TextWidth(const FontSpec& font, std::string_view utf8) override;
  int LineHeight(const FontSpec& font) override;

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace toolkit::render

// The Canvas on a cairo context.
#include "toolkit/render/cairo/cairo_canvas.h"

#include <algorithm>
#include <utility>

#include "toolkit/paint/image_pieces.h"
#include "toolkit/render/cairo/image_cache.h"
#include "toolkit/render/cairo/text_layout.h"

namespace toolkit::render {
namespace {

// The colour is packed as 0xAARRGGBB and cairo wants fractions: in 0xFF1A1A1A the alpha byte gives
// 1.0 and each colour byte 26 / 255, about 0.1.
void SetColor(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                        (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
}

// True when the target has more device pixels than layout pixels (a scaled display): a picture
// is stretched there even where the layout draws it at its own size.
bool DeviceScaled(cairo_t* cr) {
  // The group target is the surface being drawn to at the moment, also while a cairo group is
  // open.
  double x = 1.0;
  double y = 1.0;
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &x, &y);
  return x != 1.0 || y != 1.0;
}

// Draws the src part of surface stretched over dst. The part is cut out as its own surface so
// that stretching it never samples the neighbouring pixels (nine-slice seams).
void DrawPiece(cairo_t* cr, cairo_surface_t* surface, const Rect& src, const Rect& dst,
               double alpha) {
  // Nine-slice cuts can leave pieces without width or height; skipping them also keeps the scale
  // below from dividing by zero.
  if (src.Empty() || dst.Empty())
    return;
  cairo_surface_t* part =
      cairo_surface_create_for_rectangle(surface, src.left, src.top, src.Width(), src.Height());
  cairo_save(cr);
  // The clip is set before the transform, while coordinates are still the canvas's. It is what
  // bounds the paint call, which would otherwise fill everything with the padded pattern.
  cairo_rectangle(cr, dst.left, dst.top, dst.Width(), dst.Height());
  cairo_clip(cr);
  // Moves the origin to the destination's corner first and then scales: a part 5 wide drawn 20
  // wide gets a factor of 4.
  cairo_translate(cr, dst.left, dst.top);
  cairo_scale(cr, static_cast<double>(dst.Width()) / src.Width(),
              static_cast<double>(dst.Height()) / src.Height());
  cairo_set_source_surface(cr, part, 0, 0);
  // The pattern belongs to the context and is not destroyed here. It exists only once the source
  // is set, so extend and filter have to follow that call.
  cairo_pattern_t* pattern = cairo_get_source(cr);
  // Repeats the part's edge pixels outwards, so that smoothing at the border does not mix in
  // transparency.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  bool scaled = src.Width() != dst.Width() || src.Height() != dst.Height() || DeviceScaled(cr);
  cairo_pattern_set_filter(pattern, scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_paint_with_alpha(cr, alpha);
  // Brings back the clip, matrix and source of before; the destroy after it gives up this
  // function's own reference to the part.
  cairo_restore(cr);
  cairo_surface_destroy(part);
}

}  // namespace

CairoCanvas::CairoCanvas(cairo_t* cr) : cr_(cr) {}

// The state is saved even for an empty rectangle, so that each PopClip has its match. Negative
// sizes become 0, because cairo would take them as a real area on the other side of the corner.
void CairoCanvas::PushClip(const Rect& r) {
  cairo_save(cr_);
  cairo_rectangle(cr_, r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
  cairo_clip(cr_);
}

void CairoCanvas::PopClip() {
  cairo_restore(cr_);
}

void CairoCanvas::FillRect(const Rect& r, Color color) {
  if (r.Empty() || (color >> 24) == 0)
    return;
  SetColor(cr_, color);
  cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr_);
}

std::optional<Size> CairoCanvas::ImageSize(std::string_view file) {
  return ImageCache::Instance().SizeOf(file);
}

void CairoCanvas::DrawImage(const ImageDescription& image, const Rect& control) {
  cairo_surface_t* surface = ImageCache::Instance().Get(image.file);
  // The surface stays with the cache and is not destroyed here.
  if (!surface)
    return;
  const Size size{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
  const double alpha = image.fade / 255.0;
  for (const ImagePiece& piece : ImagePieces(image, control, size))
    DrawPiece(cr_, surface, piece.src, piece.dst, alpha);
}

void CairoCanvas::DrawText(const Rect& r, std::string_view utf8, const TextStyle& style) {
  if (utf8.empty() || r.Empty() || (style.color >> 24) == 0)
    return;
  PangoLayout* layout = MakeLayout(cr_, style.font, utf8);
  if (style.wrap) {
    // Pango measures in 1/PANGO_SCALE pixels in an int: a wider rectangle (a layout with
    // large negative margins) wraps at the widest width pango can hold.
    pango_layout_set_width(layout, std::min(r.Width(), G_MAXINT / PANGO_SCALE) * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Pango aligns wrapped lines within the width set above, so x stays at the left edge below.
    pango_layout_set_alignment(layout, style.h_align == HAlign::kCenter  ? PANGO_ALIGN_CENTER
                                       : style.h_align == HAlign::kRight ? PANGO_ALIGN_RIGHT
                                                                         : PANGO_ALIGN_LEFT);
  } else {
    // Line breaks in the text do not start new lines in this mode.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
  }
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  // Text wider than the rectangle starts outside it when centred: 100 in 60 starts 20 to the left,
  // and the clip below cuts both ends.
  int x = r.left;
  if (!style.wrap && style.h_align == HAlign::kCenter)
    x = r.left + (r.Width() - width) / 2;
  if (!style.wrap && style.h_align == HAlign::kRight)
    x = r.right - width;
  int y = r.top;
  if (style.v_align == VAlign::kCenter)
    y = r.top + (r.Height() - height) / 2;
  if (style.v_align == VAlign::kBottom)
    y = r.bottom - height;
  cairo_save(cr_);
  cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
  cairo_clip(cr_);
  SetColor(cr_, style.color);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
  g_object_unref(layout);
}

int CairoCanvas::TextWidth(const FontSpec& font, std::string_view utf8) {
  return LayoutTextWidth(cr_, font, utf8);
}

int CairoCanvas::LineHeight(const FontSpec& font) {
  return LayoutLineHeight(cr_, font);
}

// The tiny surface is there only to give pango a context to measure with. cr_ is made from
// surface_, so surface_ has to be declared first in the class.
CairoTextMetrics::CairoTextMetrics()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)),
      cr_(cairo_create(surface_)) {}

CairoTextMetrics::~CairoTextMetrics() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

int CairoTextMetrics::TextWidth(const FontSpec& font, std::string_view utf8) {
  return LayoutTextWidth(cr_, font, utf8);
}

int CairoTextMetrics::LineHeight(const FontSpec& font) {
  return LayoutLineHeight(cr_, font);
}

}  // namespace toolkit::render

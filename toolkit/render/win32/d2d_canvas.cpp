// The Canvas on a Direct2D render target.
#include "toolkit/render/win32/d2d_canvas.h"

#include <algorithm>
#include <utility>

#include "toolkit/base/display_scale.h"
#include "toolkit/markup/attribute_values.h"
#include "toolkit/paint/image_pieces.h"
#include "toolkit/render/win32/dwrite_text.h"
#include "toolkit/render/win32/wic_images.h"

namespace toolkit::win32 {
namespace {

// Draws rectangles, pictures and text on a Direct2D target, in layout pixels. DeviceResources
// creates bitmaps, cut-out pieces and one brush on demand and keeps them for its target; D2DCanvas
// borrows them for each drawing call. DrawImage splits a picture into source and destination parts
// and DrawPiece draws each one, while DrawText places a DirectWrite layout inside its rectangle.
// Rectangles pass through Snapped on their way to the target, using the scale read when the canvas
// was constructed.
D2D1_RECT_F RectF(const Rect& r) {
  return D2D1::RectF(static_cast<float>(r.left), static_cast<float>(r.top),
                     static_cast<float>(r.right), static_cast<float>(r.bottom));
}

// Color holds alpha in the top byte, then red, green and blue: 0xFF336699 becomes red 0.2, green
// 0.4, blue 0.6, alpha 1.
D2D1_COLOR_F ColorF(Color c) {
  return D2D1::ColorF(
      static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
      static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 24) & 0xFF) / 255.0f);
}

D2D1_BITMAP_PROPERTIES BitmapProperties() {
  return D2D1::BitmapProperties(
      D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED));
}

}  // namespace

DeviceResources::DeviceResources(ID2D1RenderTarget* target) : target_(target) {
  // When the interface is not supported, context_ stays null and DrawPiece uses the target's
  // linear interpolation.
  target_->QueryInterface(__uuidof(ID2D1DeviceContext), reinterpret_cast<void**>(context_.Put()));
}

double DeviceResources::Scale() const {
  float x = 96.0f;
  float y = 96.0f;
  target_->GetDpi(&x, &y);
  // 144 DPI gives 1.5. The horizontal value serves for both axes.
  return x > 0.0f ? static_cast<double>(x) / 96.0 : 1.0;
}

ID2D1Bitmap* DeviceResources::Bitmap(const std::string& file) {
  std::string key = ToLowerAscii(file);
  auto it = bitmaps_.find(key);
  if (it != bitmaps_.end())
    return it->second.Get();
  ComPtr<ID2D1Bitmap> bitmap;
  IWICBitmap* picture = WicImages::Instance().Get(file);
  const D2D1_BITMAP_PROPERTIES properties = BitmapProperties();
  // A missing or failed picture is stored as null, so later calls for the same name return at once
  // without another attempt.
  if (!picture || FAILED(target_->CreateBitmapFromWicBitmap(picture, &properties, bitmap.Put())))
    bitmap.Reset();
  return bitmaps_.emplace(key, bitmap).first->second.Get();
}

ID2D1Bitmap* DeviceResources::Piece(const std::string& file, const Rect& source) {
  // The source rectangle is part of the key, so each differently cut part of a picture has its own
  // bitmap.
  auto key =
      std::make_tuple(ToLowerAscii(file), source.left, source.top, source.right, source.bottom);
  auto it = pieces_.find(key);
  if (it != pieces_.end())
    return it->second.Get();
  ComPtr<ID2D1Bitmap> piece;
  ID2D1Bitmap* whole = Bitmap(file);
  const D2D1_POINT_2U origin = D2D1::Point2U(0, 0);
  const D2D1_RECT_U part =
      D2D1::RectU(static_cast<UINT32>(source.left), static_cast<UINT32>(source.top),
                  static_cast<UINT32>(source.right), static_cast<UINT32>(source.bottom));
  // The order matters: the copy runs only when the whole picture exists and the piece has been
  // created.
  if (!whole ||
      FAILED(target_->CreateBitmap(
          D2D1::SizeU(static_cast<UINT32>(source.Width()), static_cast<UINT32>(source.Height())),
          BitmapProperties(), piece.Put())) ||
      FAILED(piece->CopyFromBitmap(&origin, whole, &part))) {
    piece.Reset();
  }
  return pieces_.emplace(std::move(key), piece).first->second.Get();
}

ID2D1SolidColorBrush* DeviceResources::Brush(Color color) {
  // One brush serves all colours. The returned pointer carries the requested colour only until the
  // next call, so it must be used before asking for another.
  if (!brush_) {
    if (FAILED(target_->CreateSolidColorBrush(ColorF(color), brush_.Put())))
      return nullptr;
  }
  brush_->SetColor(ColorF(color));
  return brush_.Get();
}

D2DCanvas::D2DCanvas(DeviceResources& resources)
    : resources_(resources), target_(resources.Target()), scale_(resources.Scale()) {}

D2D1_RECT_F D2DCanvas::Snapped(const Rect& r) const {
  if (scale_ == 1.0)
    return RectF(r);
  // Edges are rounded in device pixels, then divided back, because the target multiplies by the
  // scale again. At scale 1.5, device edge 5 becomes 3.33 here and lands on 5 when drawn.
  const Rect d = ToDeviceRect(r, scale_);
  const auto layout = [this](int device) { return static_cast<float>(device / scale_); };
  return D2D1::RectF(layout(d.left), layout(d.top), layout(d.right), layout(d.bottom));
}

D2DCanvas::~D2DCanvas() {
  // Direct2D requires each pushed clip to be popped before EndDraw, so the canvas has to be
  // destroyed before that call.
  while (clips_ > 0)
    PopClip();
}

void D2DCanvas::PushClip(const Rect& r) {
  // A reversed rectangle becomes an empty one: left 10 and right 4 give 10 to 10. It is still
  // pushed, so the caller's PopClip has its match.
  Rect clip{r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)};
  target_->PushAxisAlignedClip(Snapped(clip), D2D1_ANTIALIAS_MODE_ALIASED);
  ++clips_;
}

void D2DCanvas::PopClip() {
  // A pop without a push is ignored, which keeps the target's clip stack balanced.
  if (clips_ == 0)
    return;
  target_->PopAxisAlignedClip();
  --clips_;
}

void D2DCanvas::FillRect(const Rect& r, Color color) {
  if (r.Empty() || (color >> 24) == 0)
    return;
  if (ID2D1SolidColorBrush* brush = resources_.Brush(color))
    target_->FillRectangle(Snapped(r), brush);
}

std::optional<Size> D2DCanvas::ImageSize(std::string_view file) {
  return WicImages::Instance().SizeOf(file);
}

void D2DCanvas::DrawPiece(const std::string& file, ID2D1Bitmap* whole, const Rect& src,
                          const Rect& dst, float opacity) {
  if (src.Empty() || dst.Empty())
    return;
  const D2D1_RECT_F to = Snapped(dst);
  // At equal size and scale 1 each source pixel covers one target pixel, so the part can be read
  // straight from the whole bitmap without making a piece.
  if (src.Width() == dst.Width() && src.Height() == dst.Height() && scale_ == 1.0) {
    const D2D1_RECT_F from = RectF(src);
    target_->DrawBitmap(whole, &to, opacity, D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR,
                        &from);
    return;
  }
  // Stretched by the layout or by the display's scale.
  ID2D1Bitmap* piece = resources_.Piece(file, src);
  if (!piece)
    return;
  if (ID2D1DeviceContext* context = resources_.Context()) {
    context->DrawBitmap(piece, &to, opacity, D2D1_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC, nullptr,
                        nullptr);
  } else {
    target_->DrawBitmap(piece, &to, opacity, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
  }
}

void D2DCanvas::DrawImage(const ImageDescription& image, const Rect& control) {
  ID2D1Bitmap* whole = image.file.empty() ? nullptr : resources_.Bitmap(image.file);
  std::optional<Size> size = whole ? WicImages::Instance().SizeOf(image.file) : std::nullopt;
  if (!whole || !size)
    return;
  // Fade 255 is fully opaque, 0 invisible, and 128 about half.
  const float opacity = static_cast<float>(image.fade) / 255.0f;
  for (const ImagePiece& piece : ImagePieces(image, control, *size))
    DrawPiece(image.file, whole, piece.src, piece.dst, opacity);
}

void D2DCanvas::DrawText(const Rect& r, std::string_view utf8, const TextStyle& style) {
  if (utf8.empty() || r.Empty() || (style.color >> 24) == 0)
    return;
  // Width 0 asks for a single unwrapped line. Wrapped text is aligned by DirectWrite within r; a
  // single line is aligned below through x.
  ComPtr<IDWriteTextLayout> layout =
      MakeTextLayout(style.font, utf8, style.wrap ? r.Width() : 0, style.h_align);
  ID2D1SolidColorBrush* brush = resources_.Brush(style.color);
  if (!layout || !brush)
    return;
  const Size size = LayoutPixelSize(layout.Get());
  int x = r.left;
  // With left 10, width 100 and text 40 wide, x is 40. Text 120 wide starts at 0 and is clipped
  // equally on both sides.
  if (!style.wrap && style.h_align == HAlign::kCenter)
    x = r.left + (r.Width() - size.width) / 2;
  if (!style.wrap && style.h_align == HAlign::kRight)
    x = r.right - size.width;
  int y = r.top;
  if (style.v_align == VAlign::kCenter)
    y = r.top + (r.Height() - size.height) / 2;
  if (style.v_align == VAlign::kBottom)
    y = r.bottom - size.height;
  // This clip is popped within the function, so it is not counted in clips_.
  target_->PushAxisAlignedClip(Snapped(r), D2D1_ANTIALIAS_MODE_ALIASED);
  target_->DrawTextLayout(D2D1::Point2F(static_cast<float>(x), static_cast<float>(y)), layout.Get(),
                          brush, D2D1_DRAW_TEXT_OPTIONS_NONE);
  target_->PopAxisAlignedClip();
}

int D2DCanvas::TextWidth(const FontSpec& font, std::string_view utf8) {
  // Measures through the same MakeTextLayout that DrawText uses, so widths agree with what is
  // drawn.
  return DWriteTextMetrics().TextWidth(font, utf8);
}

int D2DCanvas::LineHeight(const FontSpec& font) {
  return DWriteTextMetrics().LineHeight(font);
}

}  // namespace toolkit::win32

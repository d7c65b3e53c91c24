// The Canvas on a Direct2D render target: colours, pictures (dest, source, nine-slice corners,
// fade) and DirectWrite text, drawn as the cairo canvas draws them. Coordinates are layout
// pixels; at a DPI above 96 the target scales them, and the canvas puts every edge on a device
// pixel so that edges stay sharp and touching rectangles leave no seam.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

#include <map>
#include <string>
#include <tuple>

#include "toolkit/paint/canvas.h"
#include "toolkit/render/win32/com_ptr.h"

namespace toolkit::win32 {

// What a render target holds for drawing: its pictures and brush. They belong to that target and
// go with it (a target that must be made again starts with a fresh set).
class DeviceResources {
 public:
  explicit DeviceResources(ID2D1RenderTarget* target);
  ID2D1RenderTarget* Target() const { return target_; }
  // The target as a device context (Windows 8 and later), whose pictures can be stretched with
  // high-quality cubic interpolation; nullptr where the system has none.
  ID2D1DeviceContext* Context() const { return context_.Get(); }
  // Device pixels per layout pixel: the target's DPI over 96, read when it is drawn on.
  double Scale() const;
  // The whole picture; nullptr when it is missing.
  ID2D1Bitmap* Bitmap(const std::string& file);
  // A part of the picture as a bitmap of its own, so that stretching it never samples the
  // neighbouring pixels (nine-slice seams); nullptr when it cannot be made.
  ID2D1Bitmap* Piece(const std::string& file, const Rect& source);
  ID2D1SolidColorBrush* Brush(Color color);

 private:
  ID2D1RenderTarget* target_;
  ComPtr<ID2D1DeviceContext> context_;
  std::map<std::string, ComPtr<ID2D1Bitmap>> bitmaps_;
  std::map<std::tuple<std::string, int, int, int, int>, ComPtr<ID2D1Bitmap>> pieces_;
  ComPtr<ID2D1SolidColorBrush> brush_;
};

class D2DCanvas : public Canvas {
 public:
  // Draws on the resources' target between its BeginDraw and EndDraw; the target and resources
  // must outlive the canvas. Clips left pushed are popped when the canvas goes.
  explicit D2DCanvas(DeviceResources& resources);
  ~D2DCanvas() override;
  D2DCanvas(const D2DCanvas&) = delete;
  D2DCanvas& operator=(const D2DCanvas&) = delete;

  void PushClip(const Rect& r) override;
  void PopClip() override;
  void FillRect(const Rect& r, Color color) override;
  void DrawImage(const ImageDescription& image, const Rect& control) override;
  std::optional<Size> ImageSize(std::string_view file) override;
  void DrawText(const Rect& r, std::string_view utf8, const TextStyle& style) override;
  int TextWidth(const FontSpec& font, std::string_view utf8) override;
  int LineHeight(const FontSpec& font) override;

 private:
  void DrawPiece(const std::string& file, ID2D1Bitmap* whole, const Rect& src, const Rect& dst,
                 float opacity);
  // r with its edges on device pixels, in the target's layout pixels.
  D2D1_RECT_F Snapped(const Rect& r) const;

  DeviceResources& resources_;
  ID2D1RenderTarget* target_;
  double scale_;
  int clips_ = 0;
};

}  // namespace toolkit::win32

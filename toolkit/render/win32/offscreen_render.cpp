// Offscreen painting and PNG files through Direct2D and WIC.
#include "toolkit/render/win32/offscreen_render.h"

#include <algorithm>
#include <cstring>

#include "toolkit/base/display_scale.h"
#include "toolkit/render/win32/d2d_canvas.h"
#include "toolkit/render/win32/graphics_factories.h"
#include "toolkit/render/win32/utf16.h"

namespace toolkit::win32 {

// Paints a window into a bitmap in memory and saves such bitmaps as PNG. RenderWindow has Direct2D
// draw the host's HostPaint output into a WIC bitmap and copies the pixels into a Picture, which
// WritePng converts and feeds to WIC's PNG encoder. The pixels stay premultiplied in between, and
// only WritePng's own copy is changed. Either function gives up at the first step that fails.
std::optional<Picture> RenderWindow(WindowHost& host, Size size, double scale) {
  IWICImagingFactory* wic = WicFactory();
  ID2D1Factory* d2d = D2DFactory();
  const Size device{ToDevicePixels(size.width, scale), ToDevicePixels(size.height, scale)};
  if (!wic || !d2d || device.width <= 0 || device.height <= 0)
    return std::nullopt;
  ComPtr<IWICBitmap> bitmap;
  ComPtr<ID2D1RenderTarget> target;
  // The DPI does the scaling: at scale 1.5 it is 144, so Direct2D spreads one layout unit over 1.5
  // pixels. That is why the bitmap has the device size while HostPaint below still gets the layout
  // size.
  const auto dpi = static_cast<float>(96.0 * scale);
  const auto properties = D2D1::RenderTargetProperties(
      D2D1_RENDER_TARGET_TYPE_DEFAULT,
      D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), dpi, dpi);
  if (FAILED(wic->CreateBitmap(static_cast<UINT>(device.width), static_cast<UINT>(device.height),
                               GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad,
                               bitmap.Put())) ||
      FAILED(d2d->CreateWicBitmapRenderTarget(bitmap.Get(), &properties, target.Put()))) {
    return std::nullopt;
  }
  // ClearType needs an opaque background, and this target has an alpha channel.
  target->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
  {
    DeviceResources resources(target.Get());
    target->BeginDraw();
    {
      // The inner block ends the canvas's life before EndDraw.
      D2DCanvas canvas(resources);
      host.HostPaint(canvas, RectAt(0, 0, size.width, size.height));
    }
    // Drawing calls return no error themselves; EndDraw reports what failed since BeginDraw.
    if (FAILED(target->EndDraw()))
      return std::nullopt;
  }
  Picture picture;
  picture.width = device.width;
  picture.height = device.height;
  picture.pixels.resize(static_cast<std::size_t>(device.width) *
                        static_cast<std::size_t>(device.height));
  // Rows without padding, four bytes a pixel, match the layout of the pixels vector.
  const UINT stride = static_cast<UINT>(device.width) * 4;
  if (FAILED(bitmap->CopyPixels(nullptr, stride, static_cast<UINT>(picture.pixels.size() * 4),
                                reinterpret_cast<BYTE*>(picture.pixels.data())))) {
    return std::nullopt;
  }
  return picture;
}

bool WritePng(const Picture& picture, const std::string& path) {
  IWICImagingFactory* wic = WicFactory();
  if (!wic || picture.width <= 0 || picture.height <= 0)
    return false;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  // SetPixelFormat may replace this with the nearest format the encoder supports, so the chain
  // below compares it again before it hands over BGRA rows.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  // PNG keeps straight alpha: undo the premultiplication.
  std::vector<std::uint32_t> straight(picture.pixels);
  for (std::uint32_t& p : straight) {
    const std::uint32_t a = p >> 24;
    // Alpha 0 would divide by zero, and at 255 both forms are equal.
    if (a == 0 || a == 255)
      continue;
    auto channel = [&](int shift) {
      // With alpha 128 a stored 64 becomes 64 * 255 / 128 = 127. The limit matters when a channel
      // exceeds its alpha: 200 with alpha 100 gives 510, which would spill into the neighbouring
      // channel.
      return std::min<std::uint32_t>(255, ((p >> shift) & 0xFF) * 255 / a);
    };
    p = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
  const UINT stride = static_cast<UINT>(picture.width) * 4;
  // The order is WIC's: the frame is initialised before its size and format are set, and committed
  // before the encoder. The first failure skips the rest.
  const bool ok = SUCCEEDED(wic->CreateStream(stream.Put())) &&
                  SUCCEEDED(stream->InitializeFromFilename(Utf16(path).c_str(), GENERIC_WRITE)) &&
                  SUCCEEDED(wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) &&
                  SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
                  SUCCEEDED(encoder->CreateNewFrame(frame.Put(), nullptr)) &&
                  SUCCEEDED(frame->Initialize(nullptr)) &&
                  SUCCEEDED(frame->SetSize(static_cast<UINT>(picture.width),
                                           static_cast<UINT>(picture.height))) &&
                  SUCCEEDED(frame->SetPixelFormat(&format)) &&
                  format == GUID_WICPixelFormat32bppBGRA &&
                  SUCCEEDED(frame->WritePixels(static_cast<UINT>(picture.height), stride,
                                               static_cast<UINT>(straight.size() * 4),
                                               reinterpret_cast<BYTE*>(straight.data()))) &&
                  SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  return ok;
}

}  // namespace toolkit::win32

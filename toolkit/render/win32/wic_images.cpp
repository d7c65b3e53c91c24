// Skin pictures through WIC.
#include "toolkit/render/win32/wic_images.h"

#include "toolkit/markup/attribute_values.h"
#include "toolkit/render/win32/graphics_factories.h"
#include "toolkit/skin/skin_store.h"

namespace toolkit::win32 {
namespace {

// The largest side a picture may have, as on the cairo side: a hostile header naming a huge
// picture must not make the decoder allocate gigabytes.
constexpr UINT kMaxSide = 32767;

bool Decodable(IWICBitmapFrameDecode* frame) {
  UINT width = 0;
  UINT height = 0;
  return SUCCEEDED(frame->GetSize(&width, &height)) && width > 0 && height > 0 &&
         width <= kMaxSide && height <= kMaxSide;
}

}  // namespace

WicImages& WicImages::Instance() {
  static WicImages images;
  return images;
}

IWICBitmap* WicImages::Get(std::string_view name) {
  if (name.empty())
    return nullptr;
  std::string key = ToLowerAscii(name);
  auto it = images_.find(key);
  if (it != images_.end())
    return it->second.Get();
  ComPtr<IWICBitmap> bitmap;
  if (auto bytes = SkinStore::Instance().ReadImage(name))
    bitmap = DecodeImage(bytes->data(), bytes->size());
  return images_.emplace(key, bitmap).first->second.Get();
}

std::optional<Size> WicImages::SizeOf(std::string_view name) {
  IWICBitmap* bitmap = Get(name);
  UINT width = 0;
  UINT height = 0;
  if (!bitmap || FAILED(bitmap->GetSize(&width, &height)))
    return std::nullopt;
  return Size{static_cast<int>(width), static_cast<int>(height)};
}

ComPtr<IWICBitmap> DecodeImage(const std::uint8_t* data, std::size_t size) {
  ComPtr<IWICBitmap> out;
  IWICImagingFactory* wic = WicFactory();
  if (!wic || size == 0 || size > 0xFFFFFFFFu)
    return out;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  // The stream reads the caller's bytes in place; the bitmap made below copies the pixels out, so
  // nothing refers to them afterwards.
  if (FAILED(wic->CreateStream(stream.Put())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))) ||
      FAILED(wic->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                          decoder.Put())) ||
      FAILED(decoder->GetFrame(0, frame.Put())) || !Decodable(frame.Get()) ||
      FAILED(wic->CreateFormatConverter(converter.Put())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(wic->CreateBitmapFromSource(converter.Get(), WICBitmapCacheOnLoad, out.Put()))) {
    out.Reset();
  }
  return out;
}

}  // namespace toolkit::win32

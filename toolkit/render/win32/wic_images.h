// Decoded skin pictures (PNG, JPEG) as WIC bitmaps in premultiplied BGRA, read on first use from
// the skin store (which falls back to disk) and kept for the life of the process. Missing pictures
// are remembered too. User-interface thread only.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/base/geometry.h"
#include "toolkit/render/win32/com_ptr.h"

namespace toolkit::win32 {

class WicImages {
 public:
  static WicImages& Instance();

  // The picture (owned by the cache); nullptr when it is missing or cannot be decoded.
  IWICBitmap* Get(std::string_view name);
  std::optional<Size> SizeOf(std::string_view name);
  // Forgets every picture (tests, a new skin).
  void Clear() { images_.clear(); }

 private:
  std::map<std::string, ComPtr<IWICBitmap>> images_;
};

// Decodes PNG or JPEG bytes (the first frame) into a premultiplied BGRA bitmap; nullptr when they
// cannot be decoded.
ComPtr<IWICBitmap> DecodeImage(const std::uint8_t* data, std::size_t size);

}  // namespace toolkit::win32

// Decoded skin images (PNG, JPEG) as cairo surfaces, read on first use from the skin store (which
// falls back to disk) and kept for the life of the process. Missing images are remembered too.
#pragma once

#include <cairo.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/base/geometry.h"

namespace toolkit::render {

class ImageCache {
 public:
  // The process-wide cache. User-interface thread only.
  static ImageCache& Instance();
  ~ImageCache();

  // The image's surface (owned by the cache); nullptr when it is missing or cannot be decoded.
  cairo_surface_t* Get(std::string_view name);
  std::optional<Size> SizeOf(std::string_view name);
  // Forgets every image (tests, a new skin).
  void Clear();

 private:
  std::map<std::string, cairo_surface_t*> images_;
};

// Decodes PNG or JPEG bytes into a premultiplied ARGB32 surface; nullptr when they cannot be
// decoded.
cairo_surface_t* DecodeImage(const unsigned char* data, std::size_t size);

}  // namespace toolkit::render

// Decoded skin images as cairo surfaces, through gdk-pixbuf.
#include "toolkit/render/cairo/image_cache.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstring>

#include "toolkit/markup/attribute_values.h"
#include "toolkit/skin/skin_store.h"

namespace toolkit::render {

// Turns an image name into a cairo surface: Get looks in the map first, then has the skin store
// read the bytes and DecodeImage turn them into premultiplied pixels. The map owns the surfaces,
// so a pointer from Get is valid only until Clear or the cache's destruction. SizeOf goes through
// Get as well, so asking for a size decodes the image and keeps it.
ImageCache& ImageCache::Instance() {
  static ImageCache cache;
  return cache;
}

ImageCache::~ImageCache() {
  Clear();
}

void ImageCache::Clear() {
  for (auto& [name, surface] : images_) {
    // Names that failed to load are stored with a null surface.
    if (surface)
      cairo_surface_destroy(surface);
  }
  images_.clear();
}

cairo_surface_t* ImageCache::Get(std::string_view name) {
  if (name.empty())
    return nullptr;
  // Names differing only in ASCII case share one entry, while the store is asked with the name as
  // given.
  std::string key = ToLowerAscii(name);
  auto it = images_.find(key);
  if (it != images_.end())
    return it->second;
  cairo_surface_t* surface = nullptr;
  if (auto bytes = SkinStore::Instance().ReadImage(name)) {
    surface = DecodeImage(bytes->data(), bytes->size());
  }
  // A null result is stored too, so a failed name is not read again until Clear.
  images_.emplace(key, surface);
  return surface;
}

std::optional<Size> ImageCache::SizeOf(std::string_view name) {
  cairo_surface_t* surface = Get(name);
  if (!surface)
    return std::nullopt;
  return Size{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
}

cairo_surface_t* DecodeImage(const unsigned char* data, std::size_t size) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool ok = gdk_pixbuf_loader_write(loader, data, size, nullptr);
  // Close comes first in the expression so that it runs even after a failed write; a loader has to
  // be closed before its last reference goes.
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  // The pixbuf belongs to the loader, which is why the loader is released only after the pixels
  // are copied.
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  cairo_surface_t* surface = nullptr;
  if (pixbuf && gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB &&
      gdk_pixbuf_get_bits_per_sample(pixbuf) == 8) {
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int in_stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* in = gdk_pixbuf_read_pixels(pixbuf);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      surface = nullptr;
    } else {
      cairo_surface_flush(surface);
      unsigned char* out = cairo_image_surface_get_data(surface);
      int out_stride = cairo_image_surface_get_stride(surface);
      for (int y = 0; y < height; ++y) {
        // Rows are found by stride, since either side may pad them beyond the pixels' own bytes.
        const guchar* src = in + static_cast<std::ptrdiff_t>(y) * in_stride;
        auto* dst =
            reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * out_stride);
        for (int x = 0; x < width; ++x, src += channels) {
          std::uint32_t a = channels == 4 ? src[3] : 255;
          // Premultiplies with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100, and at
          // alpha 255 stays 200.
          std::uint32_t r = (src[0] * a + 127) / 255;
          std::uint32_t g = (src[1] * a + 127) / 255;
          std::uint32_t b = (src[2] * a + 127) / 255;
          dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
      }
      // Direct pixel writes must sit between the flush above and this call, or cairo may go on
      // using stale content.
      cairo_surface_mark_dirty(surface);
    }
  }
  g_object_unref(loader);
  return surface;
}

}  // namespace toolkit::render

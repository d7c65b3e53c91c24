// libFuzzer target: any bytes as a layout file (and as every file it includes) through the layout
// builder and the attribute parsers, then layout at the window's size and painting on a small
// surface, with one small picture in the skin archive for the image descriptions to name.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/controls/container.h"
#include "toolkit/markup/layout_builder.h"
#include "toolkit/render/cairo_canvas.h"
#include "toolkit/skin/skin_store.h"

namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<std::uint8_t>*>(closure)->insert(
      static_cast<std::vector<std::uint8_t>*>(closure)->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A stored (uncompressed) ZIP with the one entry "p.png", a 12 x 10 picture.
std::vector<std::uint8_t> MakeSkin() {
  std::vector<std::uint8_t> png;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 10);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 0.8);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png_stream(s, &Append, &png);
  cairo_surface_destroy(s);

  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : png) {
    crc ^= b;
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  std::vector<std::uint8_t> zip;
  auto u16 = [&](std::uint32_t v) {
    zip.push_back(static_cast<std::uint8_t>(v));
    zip.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const std::string name = "p.png";
  auto size = static_cast<std::uint32_t>(png.size());
  u32(0x04034b50);
  u16(20), u16(0), u16(0), u16(0), u16(0x21);
  u32(crc), u32(size), u32(size);
  u16(static_cast<std::uint32_t>(name.size())), u16(0);
  zip.insert(zip.end(), name.begin(), name.end());
  zip.insert(zip.end(), png.begin(), png.end());
  auto central = static_cast<std::uint32_t>(zip.size());
  u32(0x02014b50);
  u16(20), u16(20), u16(0), u16(0), u16(0), u16(0x21);
  u32(crc), u32(size), u32(size);
  u16(static_cast<std::uint32_t>(name.size())), u16(0), u16(0), u16(0), u16(0);
  u32(0), u32(0);
  zip.insert(zip.end(), name.begin(), name.end());
  auto central_size = static_cast<std::uint32_t>(zip.size()) - central;
  u32(0x06054b50);
  u16(0), u16(0), u16(1), u16(1);
  u32(central_size), u32(central), u16(0);
  return zip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> skin = MakeSkin();
  static const bool opened = toolkit::SkinStore::Instance().OpenArchive(skin);
  if (!opened)
    __builtin_trap();

  auto reader = [&](std::string_view) {
    toolkit::ReadResult r;
    r.status = toolkit::ReadStatus::kOk;
    r.bytes.assign(data, data + size);
    return r;
  };
  toolkit::FontTable::Shared().Clear();
  toolkit::StyleDefaults::Shared().Clear();
  toolkit::Layout layout;
  std::string error;
  if (!toolkit::LayoutBuilder(reader).Build("fuzz.xml", layout, error) || !layout.root)
    return 0;

  // Painting is clipped to a small surface; the layout itself runs at the window's size.
  int width = std::max(1, layout.window.size.width);
  int height = std::max(1, layout.window.size.height);
  layout.root->SetPos(toolkit::RectAt(0, 0, width, height));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
  cairo_t* cr = cairo_create(surface);
  toolkit::render::CairoCanvas canvas(cr);
  canvas.PushClip(toolkit::RectAt(0, 0, 64, 48));
  layout.root->Paint(canvas);
  canvas.PopClip();
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}

// libFuzzer target: any bytes as a layout file (and as every file it includes) through the layout
// builder and the attribute parsers, then layout at the window's size and painting on a small
// surface, with one small picture in the skin archive for the image descriptions to name; then
// presses, drags, wheel turns and keys on every control.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/controls/container.h"
#include "toolkit/controls/control_host.h"
#include "toolkit/markup/layout_builder.h"
#include "toolkit/render/cairo/cairo_canvas.h"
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

// A window stand-in for the controls: real text measurement, nothing else.
class Host : public toolkit::ControlHost {
 public:
  void Invalidate(const toolkit::Rect&) override {}
  void NeedLayout() override {}
  void SendNotify(toolkit::Control&, std::string_view, int) override {}
  toolkit::FontSpec ResolveFont(int id) const override { return toolkit::ResolveFont(fonts, id); }
  toolkit::TextMetrics* Metrics() override { return &metrics; }
  void SetCursor(toolkit::CursorKind) override {}
  std::string ClipboardText() override { return "pasted\ttext\n\xff"; }
  void SetClipboardText(const std::string&) override {}
  void SetCapture(toolkit::Control*) override {}
  toolkit::FontTable fonts;
  toolkit::render::CairoTextMetrics metrics;
};

// Presses, drags far, wheels and types on every control, as a user would on the window.
void Poke(toolkit::Control& c) {
  const toolkit::Rect& r = c.Position();
  toolkit::MouseEvent e;
  e.pos = {r.left + r.Width() / 2, r.top + r.Height() / 2};
  e.action = toolkit::MouseAction::kDown;
  c.OnMouseDown(e);
  e.action = toolkit::MouseAction::kMove;
  e.pos.y += 5000;
  c.OnMouseMove(e);
  e.pos.y -= 10000;
  c.OnMouseMove(e);
  e.action = toolkit::MouseAction::kUp;
  c.OnMouseUp(e);
  e.wheel = -3;
  c.OnWheel(e);
  for (toolkit::Key key : {toolkit::Key::kEnd, toolkit::Key::kLeft, toolkit::Key::kBackspace,
                           toolkit::Key::kHome, toolkit::Key::kDelete}) {
    toolkit::KeyEvent k;
    k.key = key;
    k.mods.shift = key == toolkit::Key::kLeft;
    c.OnKey(k);
  }
  toolkit::KeyEvent paste;
  paste.key = toolkit::Key::kV;
  paste.mods.ctrl = true;
  c.OnKey(paste);
  if (auto* container = dynamic_cast<toolkit::Container*>(&c)) {
    for (const auto& child : container->Children())
      Poke(*child);
  }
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

  static Host host;
  host.fonts = layout.fonts;
  layout.root->SetHost(&host);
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
  Poke(*layout.root);
  return 0;
}

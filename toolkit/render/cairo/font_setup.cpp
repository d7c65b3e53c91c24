// Font configuration: the fontconfig alias for "Microsoft YaHei".
#include "toolkit/render/cairo/font_setup.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <mutex>

namespace toolkit::render {
namespace {

// Gives two family names, one Latin and one Chinese, the WenQuanYi Micro Hei face, by an XML
// document held in memory. EnsureFontAliases loads it into fontconfig's current configuration,
// then tells pango's default font map that the configuration changed.
constexpr char kAliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>Microsoft YaHei</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
  <alias binding="same">
    <family>微软雅黑</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
</fontconfig>
)";

}  // namespace

void EnsureFontAliases() {
  static std::once_flag once;
  std::call_once(once, [] {
    FcInit();
    FcConfig* config = FcConfigGetCurrent();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcTrue);
    PangoFontMap* map = pango_cairo_font_map_get_default();
    // The check guards the cast below: pango can also run on font maps that are not backed by
    // fontconfig.
    if (PANGO_IS_FC_FONT_MAP(map))
      pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  });
}

}  // namespace toolkit::render

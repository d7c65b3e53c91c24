// Fonts by numeric id, process-wide and per window.
#include "toolkit/markup/font_table.h"

namespace toolkit {

// Stores fonts by id with an optional default, and resolves an id to a font by trying the window's
// table before the shared one.
FontTable& FontTable::Shared() {
  static FontTable table;
  return table;
}

void FontTable::Add(int id, const FontSpec& font, bool is_default) {
  fonts_[id] = font;
  // The default is a copy, so replacing this id later without is_default leaves the old font as
  // default.
  if (is_default)
    default_ = font;
}

const FontSpec* FontTable::Find(int id) const {
  auto it = fonts_.find(id);
  return it == fonts_.end() ? nullptr : &it->second;
}

void FontTable::Clear() {
  fonts_.clear();
  default_.reset();
}

FontSpec ResolveFont(const FontTable& window_fonts, int id) {
  const FontTable& shared = FontTable::Shared();
  // A negative id skips both id lookups and goes straight to the defaults.
  if (id >= 0) {
    if (const FontSpec* f = window_fonts.Find(id))
      return *f;
    if (const FontSpec* f = shared.Find(id))
      return *f;
  }
  if (const FontSpec* f = window_fonts.Default())
    return *f;
  if (const FontSpec* f = shared.Default())
    return *f;
  return FontSpec{};
}

}  // namespace toolkit

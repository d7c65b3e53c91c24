// Fonts by numeric id: one process-wide table for fonts marked shared, and one table per window
// for the others. Controls keep only the id, so a later replacement changes every window's text.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace toolkit {

struct FontSpec {
  std::string face = "Microsoft YaHei";
  int size = 12;  // character height in pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

class FontTable {
 public:
  // The process-wide table of shared fonts. Used on the user-interface thread only.
  static FontTable& Shared();

  // Adds a font; an existing entry with the same id is replaced. With is_default the font also
  // becomes this table's default font.
  void Add(int id, const FontSpec& font, bool is_default);

  // nullptr when the id is not in this table.
  const FontSpec* Find(int id) const;
  const FontSpec* Default() const { return default_ ? &*default_ : nullptr; }
  void Clear();

 private:
  std::map<int, FontSpec> fonts_;
  std::optional<FontSpec> default_;
};

// The font a control with this id draws with: the window's own font of that id, else the shared
// one, else the window's default, else the process-wide default, else the built-in default
// (12-pixel "Microsoft YaHei"). Id -1 means the default font.
FontSpec ResolveFont(const FontTable& window_fonts, int id);

}  // namespace toolkit

// Reads image references: a bare entry name or a key='value' description.
#include "toolkit/markup/image_description.h"

#include "toolkit/markup/attribute_values.h"

namespace toolkit {

// Reads an image reference into an ImageDescription. Text lacking either an equals sign or a
// single quote is taken whole as the entry name. Otherwise a loop reads key='value' pairs until
// the text runs out; one bad pair rejects the whole description, and a repeated key overwrites its
// earlier value.
std::optional<ImageDescription> ParseImageDescription(std::string_view text) {
  ImageDescription image;
  if (text.find('=') == std::string_view::npos || text.find('\'') == std::string_view::npos) {
    // A bare entry name (may contain spaces, never quotes).
    image.file = std::string(text);
    // Empty text also ends here, giving an empty file name and not a failure.
    return image;
  }
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    if (i >= text.size())
      break;
    size_t eq = text.find('=', i);
    if (eq == std::string_view::npos)
      return std::nullopt;
    std::string_view key = text.substr(i, eq - i);
    while (!key.empty() && key.back() == ' ')
      key.remove_suffix(1);
    size_t open = eq + 1;
    while (open < text.size() && text[open] == ' ')
      ++open;
    if (open >= text.size() || text[open] != '\'')
      return std::nullopt;
    size_t close = text.find('\'', open + 1);
    if (close == std::string_view::npos)
      return std::nullopt;
    // In "file='a.png' fade='80'" the first pair has eq 4, open 5 and close 11, so the value is
    // the 5 characters from index 6, and the next pair is sought from 12.
    std::string_view value = text.substr(open + 1, close - open - 1);
    i = close + 1;

    if (EqualsIgnoreCase(key, "file") || EqualsIgnoreCase(key, "res")) {
      image.file = std::string(value);
    } else if (EqualsIgnoreCase(key, "dest") || EqualsIgnoreCase(key, "source") ||
               EqualsIgnoreCase(key, "corner")) {
      std::optional<Rect> r = ParseRect(value);
      if (!r)
        return std::nullopt;
      if (EqualsIgnoreCase(key, "dest")) {
        image.dest = r;
      } else if (EqualsIgnoreCase(key, "source")) {
        image.source = r;
      } else {
        image.corner = *r;
      }
    } else if (EqualsIgnoreCase(key, "fade")) {
      std::optional<int> v = ParseInt(value);
      // Outside 0 to 255 the description is refused, not clamped.
      if (!v || *v < 0 || *v > 255)
        return std::nullopt;
      image.fade = *v;
    } else {
      return std::nullopt;
    }
  }
  return image;
}

}  // namespace toolkit

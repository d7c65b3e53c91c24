// An image reference as layouts write it: a bare entry name, or a description such as
// "file='arrow_down.png' dest='175,9,183,16' source='0,0,8,7' corner='5,5,5,5'".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/base/geometry.h"

namespace toolkit {

struct ImageDescription {
  std::string file;            // entry name in the skin package; empty: no image
  std::optional<Rect> dest;    // where the picture goes, relative to the control's top-left
  std::optional<Rect> source;  // the part of the picture to draw; default the whole picture
  Rect corner;                 // border widths kept unstretched (nine-slice)
  int fade = 255;              // overall opacity 0..255

  bool Empty() const { return file.empty(); }
  friend bool operator==(const ImageDescription&, const ImageDescription&) = default;
};

// Reads a bare name or a description. nullopt for a description with an unknown key or an
// unreadable rectangle (the caller reports it); an empty text is an empty description.
std::optional<ImageDescription> ParseImageDescription(std::string_view text);

}  // namespace toolkit

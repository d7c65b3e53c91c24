// Layout pixels and device pixels. Layouts, controls and input are in layout pixels, the 96-DPI
// pixels the skin is made in; a window on a scaled display has `scale` device pixels per layout
// pixel (1.5 at 150 %). Every conversion between the two goes through these functions.
#pragma once

#include <cmath>

#include "toolkit/base/geometry.h"

namespace toolkit {

// A length or a position, to the nearest device pixel.
inline int ToDevicePixels(int layout, double scale) {
  return static_cast<int>(std::lround(layout * scale));
}

// A device pixel's position in layout pixels: the layout pixel that holds it.
inline int ToLayoutPixels(int device, double scale) {
  return static_cast<int>(std::floor(device / scale));
}

// A rectangle inside a window. Each edge is rounded on its own, so rectangles that touch in
// layout pixels touch on the device too.
inline Rect ToDeviceRect(const Rect& r, double scale) {
  return {ToDevicePixels(r.left, scale), ToDevicePixels(r.top, scale),
          ToDevicePixels(r.right, scale), ToDevicePixels(r.bottom, scale)};
}

}  // namespace toolkit

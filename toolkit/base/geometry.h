// Integer pixel geometry shared by layout, hit testing and painting.
#pragma once

#include <algorithm>

namespace toolkit {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its edges; right and bottom are exclusive. Also used for four-sided margins
// (padding, inset, border widths), where each field is the margin on that side.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // The rectangle shrunk by the margins m on each side.
  Rect Deflate(const Rect& m) const {
    return {left + m.left, top + m.top, right - m.right, bottom - m.bottom};
  }
  Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
           std::min(bottom, o.bottom)};
    if (r.Empty())
      return {};
    return r;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect RectAt(int x, int y, int width, int height) {
  return {x, y, x + width, y + height};
}

}  // namespace toolkit

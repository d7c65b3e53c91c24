// The keyboard focus ring.
#include "toolkit/paint/focus_ring.h"

namespace toolkit {
namespace {

constexpr int kGap = 1;  // between the control and the inner ring
constexpr Color kOuter = 0xFF1A1A1A;
constexpr Color kInner = 0xFFFFFFFF;

}  // namespace

Rect FocusRingArea(const Rect& control) {
  const int d = kGap + 2;
  return {control.left - d, control.top - d, control.right + d, control.bottom + d};
}

void PaintFocusRing(Canvas& canvas, const Rect& control) {
  const Rect outer = FocusRingArea(control);
  canvas.DrawBorder(outer, {1, 1, 1, 1}, kOuter);
  canvas.DrawBorder(outer.Deflate({1, 1, 1, 1}), {1, 1, 1, 1}, kInner);
}

}  // namespace toolkit

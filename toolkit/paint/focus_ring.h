// The keyboard focus drawn around the focused control: two rings, dark outside and light inside,
// so that it shows on light and on dark pictures alike.
#pragma once

#include "toolkit/paint/canvas.h"

namespace toolkit {

// The area the ring of a control at `control` covers (it lies around the control, not on it).
Rect FocusRingArea(const Rect& control);
void PaintFocusRing(Canvas& canvas, const Rect& control);

}  // namespace toolkit

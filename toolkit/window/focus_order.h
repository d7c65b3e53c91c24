// The order in which Tab and Shift+Tab move the keyboard focus through a window's controls: the
// tab stops (buttons, text fields) that are enabled and shown, in reading order.
#pragma once

#include <vector>

#include "toolkit/controls/control.h"

namespace toolkit {

// True when c can have the keyboard focus now: a tab stop, enabled, shown with every container
// above it, and laid out.
bool CanTakeFocus(const Control& c);

// The controls under root that can take the focus now, in reading order: line by line from the
// top, left to right within a line. A control belongs to the line of the first control above
// it whose bottom lies below its middle. The order of the tree does not count: a frame's
// buttons placed over the page come first when they are at the top.
std::vector<Control*> FocusOrder(Control* root);

// Where Tab (backward: Shift+Tab) moves the focus from `from`: the next control of the focus
// order, round from the last to the first. From nullptr, or from a control outside the order,
// Tab starts at the first and Shift+Tab at the last. nullptr when no control can take it.
Control* NextInFocusOrder(Control* root, const Control* from, bool backward);

}  // namespace toolkit

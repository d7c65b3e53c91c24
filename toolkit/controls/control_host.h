// What a control needs from the window that holds it: repainting, relayout, notifications, fonts,
// text measurement, cursor and clipboard. Window implements it; tests may give a stand-in.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/access/access_node.h"
#include "toolkit/base/geometry.h"
#include "toolkit/base/input_events.h"
#include "toolkit/markup/font_table.h"
#include "toolkit/paint/canvas.h"

namespace toolkit {

class Control;

class ControlHost {
 public:
  virtual ~ControlHost() = default;
  virtual void Invalidate(const Rect& r) = 0;
  virtual void NeedLayout() = 0;
  // Sends a notification ("click", "selectchanged", "textchanged", ...) to the window's handler.
  virtual void SendNotify(Control& sender, std::string_view type, int param) = 0;
  virtual FontSpec ResolveFont(int id) const = 0;
  // nullptr when no measurement is available (no backend).
  virtual TextMetrics* Metrics() = 0;
  virtual void SetCursor(CursorKind cursor) = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // Mouse events go to this control until the button is released.
  virtual void SetCapture(Control* control) = 0;
  // The control's name, value or state (shown, enabled) changed: the system's accessibility
  // interface announces it. A host without one ignores it.
  virtual void AccessibleChanged(Control& /*control*/, AccessEvent /*event*/) {}
};

}  // namespace toolkit

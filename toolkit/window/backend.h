// The seam between toolkit windows and a windowing system. A backend (GTK, headless, Win32)
// implements these two tables of operations in its own folder; the core calls nothing else.
// Everything runs on the user-interface thread except Backend::Wake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/access/access_model.h"
#include "toolkit/base/geometry.h"
#include "toolkit/base/input_events.h"
#include "toolkit/paint/canvas.h"

namespace toolkit {

// What a backend reports to the toolkit window that owns a native window.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void HostPaint(Canvas& canvas, const Rect& dirty) = 0;
  virtual void HostMouse(const MouseEvent& e) = 0;
  virtual void HostKey(const KeyEvent& e) = 0;
  virtual void HostTimer(int id) = 0;
  // The client area changed size (by the system or by the toolkit's own request).
  virtual void HostResized(Size size) = 0;
  // The window's display scale changed (it moved to a monitor of another scale).
  virtual void HostScaleChanged() = 0;
  // The system asks the window to close (window manager close, Alt+F4).
  virtual void HostCloseRequest() = 0;
  virtual void HostFocus(bool focused) = 0;
  // The window lost the mouse while a button was held on it (another window or the system took
  // the capture, a release that never arrives): whatever the press started ends.
  virtual void HostCaptureLost() = 0;
  // What the system's accessibility interface is told about the window and its controls.
  virtual AccessModel& Accessibility() = 0;
};

struct NativeWindowParams {
  std::string class_name;
  std::string title;
  Rect rect;                 // screen rectangle
  bool topmost = false;      // stays above other windows
  bool tool_window = false;  // no taskbar button
};

// One borderless native window. Destroying the object destroys the window and its timers.
// Everything here is in layout pixels (toolkit/base/display_scale.h), screen positions
// included; the backend maps them to the device's pixels at Scale().
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  // Device pixels per layout pixel on the window's monitor.
  virtual double Scale() const = 0;
  virtual void Show(bool activate) = 0;
  virtual void Hide() = 0;
  virtual bool IsShown() const = 0;
  virtual void SetRect(const Rect& r) = 0;
  virtual Rect GetRect() const = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;
  virtual bool IsMinimized() const = 0;
  // The work area (screen less panels) of the window's monitor.
  virtual Rect WorkArea() const = 0;
  virtual void Invalidate(const Rect& r) = 0;
  virtual void SetCursor(CursorKind cursor) = 0;
  // Calls HostTimer(id) every interval_ms until KillTimer(id); a second SetTimer with the same id
  // restarts it.
  virtual void SetTimer(int id, int interval_ms) = 0;
  virtual void KillTimer(int id) = 0;
  // Sets the window's icon from PNG or ICO bytes. False when they cannot be decoded.
  virtual bool SetIcon(std::span<const std::uint8_t> image) = 0;
  // A rectangle of the client area (the toolkit's logical coordinates) on the screen, in the
  // system's pixels. The one place where the toolkit's coordinates become the screen's.
  virtual Rect ScreenRect(const Rect& client) const = 0;
  // Announces a change to the system's accessibility interface: of the control with the index in
  // Accessibility() (-1: the window itself), or, for kFocus, that it now has the focus.
  virtual void AccessibleEvent(int index, AccessEvent event) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // nullptr when the system cannot create the window.
  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(WindowHost& host,
                                                           const NativeWindowParams& params) = 0;
  // Thread-safe: runs task on the user-interface thread soon. Tasks run in the order of the calls.
  virtual void Wake(std::function<void()> task) = 0;
  // Runs the message loop until Quit; returns Quit's exit code.
  virtual int Run() = 0;
  virtual void Quit(int exit_code) = 0;
  // A modal message box; returns when the user dismissed it.
  virtual void ShowErrorBox(std::string_view title, std::string_view text) = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual TextMetrics& Metrics() = 0;
};

}  // namespace toolkit

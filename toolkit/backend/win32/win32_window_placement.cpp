// Where a toolkit window is on the screen, in layout pixels for the toolkit and in device
// pixels for the system: the mapping at the window's DPI, placement of a minimised window, the
// work area, and the move to a monitor of another DPI.
#include <cmath>

#include "toolkit/backend/win32/win32_window.h"
#include "toolkit/base/display_scale.h"

namespace toolkit::win32 {
namespace {

// A minimised window's rectangle to come back to is kept in workspace coordinates: relative to
// the work area of its monitor rather than to the screen.
POINT WorkspaceOffset(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info))
    return {0, 0};
  return {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

int Unscaled(LONG device, double scale) {
  return static_cast<int>(std::lround(device / scale));
}

}  // namespace

// The size is scaled as a length, so a window's size does not depend on where it is.
RECT Win32NativeWindow::DeviceScreenRect(const Rect& r) const {
  const double s = Scale();
  const int left = ToDevicePixels(r.left, s);
  const int top = ToDevicePixels(r.top, s);
  return {left, top, left + std::max(1, ToDevicePixels(r.Width(), s)),
          top + std::max(1, ToDevicePixels(r.Height(), s))};
}

Rect Win32NativeWindow::LayoutScreenRect(const RECT& device) const {
  const RECT mine = DeviceScreenRect(rect_);
  if (::EqualRect(&mine, &device))
    return rect_;  // no rounding drift: the window is where the toolkit put it
  const double s = Scale();
  return RectAt(Unscaled(device.left, s), Unscaled(device.top, s),
                Unscaled(device.right - device.left, s), Unscaled(device.bottom - device.top, s));
}

Point Win32NativeWindow::LayoutPoint(POINT device) const {
  return {ToLayoutPixels(device.x, Scale()), ToLayoutPixels(device.y, Scale())};
}

void Win32NativeWindow::SetRect(const Rect& r) {
  rect_ = r;
  const RECT device = DeviceScreenRect(r);
  if (::IsIconic(hwnd_)) {
    // Moving a minimised window would move its icon: change where it comes back instead.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(hwnd_, &placement)) {
      const POINT offset = WorkspaceOffset(hwnd_);
      placement.rcNormalPosition = device;
      ::OffsetRect(&placement.rcNormalPosition, -offset.x, -offset.y);
      placement.showCmd = SW_SHOWMINNOACTIVE;
      ::SetWindowPlacement(hwnd_, &placement);
    }
    return;
  }
  ::MoveWindow(hwnd_, device.left, device.top, device.right - device.left,
               device.bottom - device.top, TRUE);
}

Rect Win32NativeWindow::GetRect() const {
  RECT r{};
  if (::IsIconic(hwnd_)) {
    // A minimised window's rectangle is off screen: the toolkit means the one it comes back to.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(hwnd_, &placement);
    const POINT offset = WorkspaceOffset(hwnd_);
    r = placement.rcNormalPosition;
    ::OffsetRect(&r, offset.x, offset.y);
  } else {
    ::GetWindowRect(hwnd_, &r);
  }
  return LayoutScreenRect(r);
}

Rect Win32NativeWindow::WorkArea() const {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &info))
    return RectAt(0, 0, 1024, 768);
  const double s = Scale();
  return {Unscaled(info.rcWork.left, s), Unscaled(info.rcWork.top, s),
          Unscaled(info.rcWork.right, s), Unscaled(info.rcWork.bottom, s)};
}

void Win32NativeWindow::DpiChanged(UINT dpi, const RECT& suggested) {
  // Only a change of scale moves the window: a message for the DPI it already has changes
  // nothing.
  if (dpi == 0 || dpi == dpi_)
    return;
  // The layout keeps its size in layout pixels; the window goes where the system suggests, at
  // the new scale.
  dpi_ = dpi;
  const double s = Scale();
  rect_ = RectAt(Unscaled(suggested.left, s), Unscaled(suggested.top, s), rect_.Width(),
                 rect_.Height());
  if (target_)
    target_->SetDpi(static_cast<float>(dpi_), static_cast<float>(dpi_));
  ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  host_.HostScaleChanged();
}

}  // namespace toolkit::win32

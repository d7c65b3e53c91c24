// The viewer on Windows: real windows through the Win32 backend; --tree lays out a real window
// that is never shown, and --png paints it offscreen with Direct2D.
#include "toolkit/backend/win32/win32_backend.h"
#include "toolkit/render/win32/offscreen_render.h"
#include "view_backend.h"

std::unique_ptr<toolkit::Backend> MakeDisplayBackend(int&, char**&) {
  return toolkit::win32::MakeWin32Backend();
}

// The real window has the scale of its monitor.
std::unique_ptr<toolkit::Backend> MakeOffscreenBackend(double) {
  return toolkit::win32::MakeWin32Backend();
}

bool RenderPng(toolkit::Backend&, toolkit::Window& window, const std::string& path) {
  const toolkit::Rect r = window.GetRect();
  window.LayoutIfNeeded();
  const auto picture =
      toolkit::win32::RenderWindow(window, {r.Width(), r.Height()}, window.Scale());
  return picture && toolkit::win32::WritePng(*picture, path);
}

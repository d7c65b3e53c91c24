// One toolkit window as a borderless Win32 popup window: a window class per toolkit class name,
// input, painting with Direct2D, timers, placement, state and the icon. The window is sized and
// drawn at its monitor's DPI: the toolkit's layout pixels are mapped to the device's pixels
// here (placement in win32_window_placement.cpp), and Direct2D draws at that DPI.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

#include <memory>

#include "toolkit/backend/win32/monitor_dpi.h"
#include "toolkit/backend/win32/msaa_accessible.h"
#include "toolkit/render/win32/com_ptr.h"
#include "toolkit/render/win32/d2d_canvas.h"
#include "toolkit/window/backend.h"

namespace toolkit::win32 {

class Win32NativeWindow : public NativeWindow {
 public:
  // The window is created hidden; Valid() tells whether the system made it.
  Win32NativeWindow(WindowHost& host, const NativeWindowParams& params);
  ~Win32NativeWindow() override;
  Win32NativeWindow(const Win32NativeWindow&) = delete;
  Win32NativeWindow& operator=(const Win32NativeWindow&) = delete;

  bool Valid() const { return hwnd_ != nullptr; }
  HWND Handle() const { return hwnd_; }

  double Scale() const override { return ScaleOfDpi(dpi_); }
  void Show(bool activate) override;
  void Hide() override;
  bool IsShown() const override;
  void SetRect(const Rect& r) override;
  Rect GetRect() const override;
  void Minimize() override;
  void Restore() override;
  bool IsMinimized() const override;
  Rect WorkArea() const override;
  void Invalidate(const Rect& r) override;
  void SetCursor(CursorKind cursor) override;
  void SetTimer(int id, int interval_ms) override;
  void KillTimer(int id) override;
  bool SetIcon(std::span<const std::uint8_t> image) override;
  Rect ScreenRect(const Rect& client) const override;
  void AccessibleEvent(int index, AccessEvent event) override;

  // The toolkit window that owns hwnd (or one of its ancestors); nullptr for other windows.
  static Win32NativeWindow* FromHandle(HWND hwnd);
  // The message loop's pre-translation: a key-down that the toolkit takes as a command key goes
  // to its window now and is consumed (TranslateMessage would make a character of it). False:
  // the message goes on to TranslateMessage and DispatchMessage.
  static bool PreTranslate(const MSG& msg);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void Mouse(MouseAction action, LPARAM lparam, int button);
  void Paint();
  void Character(wchar_t unit);
  // --- placement (win32_window_placement.cpp) ---
  // A rectangle of the screen in layout pixels as the system's device pixels, and back (the
  // toolkit's own rectangle is kept exactly while the system's still matches it).
  RECT DeviceScreenRect(const Rect& r) const;
  Rect LayoutScreenRect(const RECT& device) const;
  // The window's device pixel, as the layout pixel that holds it.
  Point LayoutPoint(POINT device) const;
  // The system moved the window to a monitor of another DPI and suggests where it goes.
  void DpiChanged(UINT dpi, const RECT& suggested);

  WindowHost& host_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = kLayoutDpi;
  Rect rect_;  // the window's rectangle in layout pixels, as the toolkit last placed it
  HICON icon_ = nullptr;
  HCURSOR cursor_;
  bool tracking_leave_ = false;
  bool pressed_ = false;  // the left button went down here and its release has not come
  wchar_t high_surrogate_ = 0;
  ComPtr<ID2D1DCRenderTarget> target_;  // bound to each paint's device context
  std::unique_ptr<DeviceResources> resources_;
  MsaaAccessible* accessible_ = nullptr;  // made when a reader first asks; one reference held
};

}  // namespace toolkit::win32

// The display scale of a window's monitor on Windows. The manifest declares the program aware of
// each monitor's scale, so the system draws nothing bigger for it: the toolkit asks for the DPI
// of a window's monitor and scales its windows itself.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

namespace toolkit::win32 {

// The DPI of 100 %, which the skin is made for.
inline constexpr UINT kLayoutDpi = 96;
// WM_DPICHANGED (Windows 8.1 and later): wparam holds the new DPI, lparam the suggested RECT.
inline constexpr UINT kDpiChangedMessage = 0x02E0;

// The DPI of the monitor that hwnd is on (96 at 100 %, 144 at 150 %): the window's own on
// Windows 10, the monitor's on Windows 8.1, the desktop's before (looked up at run time, so the
// program still starts where the newer functions are missing).
UINT WindowDpi(HWND hwnd);

inline double ScaleOfDpi(UINT dpi) {
  return static_cast<double>(dpi) / kLayoutDpi;
}

}  // namespace toolkit::win32

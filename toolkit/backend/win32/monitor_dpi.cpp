// The DPI of a window's monitor, by the newest function the system has.
#include "toolkit/backend/win32/monitor_dpi.h"

namespace toolkit::win32 {
namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// Gives null when the module or the function is missing, which callers must test. A library loaded
// here is never freed, so the pointer stays valid, and the search is limited to the system
// directory.
template <class Function>
Function Lookup(const wchar_t* module, const char* name) {
  HMODULE handle = ::GetModuleHandleW(module);
  if (!handle)
    handle = ::LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return handle
             ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(handle, name)))
             : nullptr;
}

// The last resort, never zero: without a screen DC or a usable value it gives 96, a scale of 1.
UINT DesktopDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen)
    ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kLayoutDpi;
}

}  // namespace

UINT WindowDpi(HWND hwnd) {
  // Static, so each lookup happens once per process, failures included.
  static const auto for_window = Lookup<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
  static const auto for_monitor =
      Lookup<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
  if (for_window) {
    // Zero means failure, for instance a bad handle, and falls through to the next source.
    if (const UINT dpi = for_window(hwnd))
      return dpi;
  }
  UINT x = 0;
  UINT y = 0;
  if (for_monitor &&
      SUCCEEDED(for_monitor(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x,
                            &y)) &&
      x > 0) {
    return x;
  }
  return DesktopDpi();
}

}  // namespace toolkit::win32

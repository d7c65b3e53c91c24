// One toolkit window as a borderless Win32 popup window.
#include "toolkit/backend/win32/win32_window.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "toolkit/backend/win32/key_map.h"
#include "toolkit/backend/win32/window_icon.h"
#include "toolkit/base/display_scale.h"
#include "toolkit/render/win32/graphics_factories.h"
#include "toolkit/render/win32/utf16.h"

namespace toolkit::win32 {
namespace {

// The caption that the window would have is never created: the toolkit draws the whole window,
// and its layout gives the exact outer size. The system menu stays (Alt+F4, the taskbar's menu),
// and with it the minimise command.
constexpr DWORD kStyle = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Registers the window class named class_name once per process. False when the system refuses.
bool RegisterClassOnce(const std::wstring& class_name, WNDPROC proc) {
  static std::map<std::wstring, bool> registered;
  auto it = registered.find(class_name);
  if (it != registered.end())
    return it->second;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = class_name.c_str();
  const bool ok = ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  registered.emplace(class_name, ok);
  return ok;
}

LPCSTR CursorName(CursorKind cursor) {
  switch (cursor) {
    case CursorKind::kIBeam:
      return IDC_IBEAM;
    case CursorKind::kHand:
      return IDC_HAND;
    case CursorKind::kSizeNS:
      return IDC_SIZENS;
    case CursorKind::kArrow:
      break;
  }
  return IDC_ARROW;
}

}  // namespace

Win32NativeWindow::Win32NativeWindow(WindowHost& host, const NativeWindowParams& params)
    : host_(host), cursor_(::LoadCursorA(nullptr, IDC_ARROW)) {
  const std::wstring class_name = Utf16(params.class_name);
  if (!RegisterClassOnce(class_name, &Win32NativeWindow::Proc))
    return;
  DWORD ex_style = 0;
  if (params.tool_window)
    ex_style |= WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;
  if (params.topmost)
    ex_style |= WS_EX_TOPMOST;
  hwnd_ =
      ::CreateWindowExW(ex_style, class_name.c_str(), Utf16(params.title).c_str(), kStyle,
                        params.rect.left, params.rect.top, params.rect.Width(),
                        params.rect.Height(), nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
  if (!hwnd_)
    return;
  // Made at 100 %; sized for its monitor's scale before anything is shown.
  rect_ = params.rect;
  dpi_ = WindowDpi(hwnd_);
  if (dpi_ != kLayoutDpi)
    SetRect(rect_);
}

Win32NativeWindow::~Win32NativeWindow() {
  if (accessible_) {
    accessible_->Disconnect();
    accessible_->Release();
  }
  if (hwnd_) {
    // From here on the window's messages no longer reach this object.
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    resources_.reset();
    target_.Reset();
    ::DestroyWindow(hwnd_);
  }
  if (icon_)
    ::DestroyIcon(icon_);
}

Win32NativeWindow* Win32NativeWindow::FromHandle(HWND hwnd) {
  for (; hwnd; hwnd = ::GetParent(hwnd)) {
    if (::GetWindowLongPtrW(hwnd, GWLP_WNDPROC) ==
        reinterpret_cast<LONG_PTR>(&Win32NativeWindow::Proc)) {
      return reinterpret_cast<Win32NativeWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
  }
  return nullptr;
}

bool Win32NativeWindow::PreTranslate(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
    return false;
  Win32NativeWindow* window = FromHandle(msg.hwnd);
  if (!window)
    return false;
  KeyEvent e;
  e.key = KeyOfVirtualKey(msg.wParam);
  e.mods = HeldModifiers();
  if (!IsCommandKey(e.key, e.mods))
    return false;
  window->host_.HostKey(e);
  return true;
}

LRESULT CALLBACK Win32NativeWindow::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32NativeWindow*>(create->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32NativeWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self)
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  // Last: a handler may destroy the window and this object with it.
  return self->OnMessage(message, wparam, lparam);
}

LRESULT Win32NativeWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the toolkit paints every pixel
    case WM_SIZE:
      if (wparam != SIZE_MINIMIZED) {
        const Rect r = GetRect();
        host_.HostResized({r.Width(), r.Height()});
      }
      return 0;
    case kDpiChangedMessage:
      DpiChanged(LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_MOUSEMOVE:
      if (!tracking_leave_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd_, 0};
        tracking_leave_ = ::TrackMouseEvent(&track) != FALSE;
      }
      Mouse(MouseAction::kMove, lparam, 1);
      return 0;
    case WM_MOUSELEAVE: {
      tracking_leave_ = false;
      POINT p{};
      ::GetCursorPos(&p);
      ::ScreenToClient(hwnd_, &p);
      Mouse(MouseAction::kLeave, MAKELPARAM(p.x, p.y), 1);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Moves outside the window (a caption drag, a press dragged off a button) still arrive.
      pressed_ = true;
      ::SetCapture(hwnd_);
      Mouse(MouseAction::kDown, lparam, 1);
      return 0;
    case WM_LBUTTONUP:
      pressed_ = false;  // first: releasing the capture here is no loss
      if (::GetCapture() == hwnd_)
        ::ReleaseCapture();
      Mouse(MouseAction::kUp, lparam, 1);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window or the system took the mouse while the button was held (a release that
      // will never come here): the press ends, and the window stops following the mouse.
      if (pressed_ && reinterpret_cast<HWND>(lparam) != hwnd_) {
        pressed_ = false;
        host_.HostCaptureLost();
      }
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      Mouse(message == WM_MBUTTONDOWN ? MouseAction::kDown : MouseAction::kUp, lparam, 2);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      Mouse(message == WM_RBUTTONDOWN ? MouseAction::kDown : MouseAction::kUp, lparam, 3);
      return 0;
    case WM_MOUSEWHEEL: {
      const POINT screen{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      POINT p = screen;
      ::ScreenToClient(hwnd_, &p);
      MouseEvent e;
      e.action = MouseAction::kWheel;
      e.pos = LayoutPoint(p);
      e.screen = LayoutPoint(screen);
      e.mods = HeldModifiers();
      const int delta = GET_WHEEL_DELTA_WPARAM(wparam);
      e.wheel = delta > 0 ? 1 : delta < 0 ? -1 : 0;
      if (e.wheel != 0)
        host_.HostMouse(e);
      return 0;
    }
    case WM_CHAR:
      Character(static_cast<wchar_t>(wparam));
      return 0;
    case WM_TIMER:
      host_.HostTimer(static_cast<int>(wparam));
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        ::SetCursor(cursor_);
        return TRUE;
      }
      break;
    case WM_SETFOCUS:
      host_.HostFocus(true);
      return 0;
    case WM_KILLFOCUS:
      host_.HostFocus(false);
      return 0;
    case WM_CLOSE:
      // The toolkit decides: it destroys the window (through this object) or keeps it.
      host_.HostCloseRequest();
      return 0;
    case WM_GETOBJECT:
      // The client area's object for screen readers; the rest of the window is the system's.
      if (static_cast<DWORD>(lparam) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (!accessible_)
          accessible_ = new MsaaAccessible(hwnd_, host_, *this);
        return ::LresultFromObject(__uuidof(IAccessible), wparam, accessible_);
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wparam, lparam);
}

void Win32NativeWindow::Mouse(MouseAction action, LPARAM lparam, int button) {
  MouseEvent e;
  e.action = action;
  const POINT client{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  POINT screen = client;
  ::ClientToScreen(hwnd_, &screen);
  e.pos = LayoutPoint(client);
  e.screen = LayoutPoint(screen);
  e.button = button;
  e.mods = HeldModifiers();
  host_.HostMouse(e);
}

void Win32NativeWindow::Character(wchar_t unit) {
  std::wstring text;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_surrogate_ = unit;
    return;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (!high_surrogate_)
      return;
    text = {high_surrogate_, unit};
  } else if (unit >= 0x20 && unit != 0x7F) {
    text = {unit};
  }
  high_surrogate_ = 0;
  if (text.empty())
    return;  // control characters: their keys went through KeyOfVirtualKey
  KeyEvent e;
  e.key = Key::kOther;
  e.text = Utf8(text);  // typed text: Ctrl+Alt here is AltGr, not a command
  host_.HostKey(e);
}

void Win32NativeWindow::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd_, &ps);
  RECT client{};
  ::GetClientRect(hwnd_, &client);
  const Size size{client.right, client.bottom};
  if (!target_ && D2DFactory()) {
    // Drawn into the paint's device context, so that the frame lands where the system keeps the
    // window's pixels. A target of its own on the window (a swap chain) presents beside them:
    // under Wine, a frame presented before the X server has mapped the window is lost and
    // nothing asks for another, which leaves a newly shown window black.
    const auto properties = D2D1::RenderTargetProperties(
        D2D1_RENDER_TARGET_TYPE_DEFAULT,
        D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE));
    if (SUCCEEDED(D2DFactory()->CreateDCRenderTarget(&properties, target_.Put()))) {
      // Drawn in layout pixels at the monitor's DPI: text and edges at the device's resolution.
      target_->SetDpi(static_cast<float>(dpi_), static_cast<float>(dpi_));
      target_->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
      resources_ = std::make_unique<DeviceResources>(target_.Get());
    } else {
      target_.Reset();
    }
  }
  if (target_ && dc && size.width > 0 && size.height > 0 &&
      SUCCEEDED(target_->BindDC(dc, &client))) {
    target_->BeginDraw();
    {
      D2DCanvas canvas(*resources_);
      // The whole window each time: a render target keeps no earlier frame to patch. Every
      // device pixel, also one that holds only a part of a layout pixel.
      const double s = Scale();
      host_.HostPaint(canvas, RectAt(0, 0, static_cast<int>(std::ceil(size.width / s)),
                                     static_cast<int>(std::ceil(size.height / s))));
    }
    if (target_->EndDraw() == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
      resources_.reset();
      target_.Reset();
      ::InvalidateRect(hwnd_, nullptr, FALSE);
    }
  }
  ::EndPaint(hwnd_, &ps);
}

void Win32NativeWindow::Show(bool activate) {
  ::ShowWindow(hwnd_, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
  if (activate)
    ::SetForegroundWindow(hwnd_);
}

void Win32NativeWindow::Hide() {
  ::ShowWindow(hwnd_, SW_HIDE);
}

bool Win32NativeWindow::IsShown() const {
  return ::IsWindowVisible(hwnd_) != FALSE;
}

// In the system's pixels: what a screen reader reads is where the window is drawn.
Rect Win32NativeWindow::ScreenRect(const Rect& client) const {
  POINT origin{0, 0};
  ::ClientToScreen(hwnd_, &origin);
  return ToDeviceRect(client, Scale()).Offset(origin.x, origin.y);
}

void Win32NativeWindow::AccessibleEvent(int index, AccessEvent event) {
  DWORD what = EVENT_OBJECT_STATECHANGE;
  switch (event) {
    case AccessEvent::kFocus:
      what = EVENT_OBJECT_FOCUS;
      break;
    case AccessEvent::kName:
      what = EVENT_OBJECT_NAMECHANGE;
      break;
    case AccessEvent::kValue:
      what = EVENT_OBJECT_VALUECHANGE;
      break;
    case AccessEvent::kState:
      break;
  }
  // Child ids count from 1; 0 is the window's client area itself.
  ::NotifyWinEvent(what, hwnd_, OBJID_CLIENT, index < 0 ? CHILDID_SELF : index + 1);
}

void Win32NativeWindow::Minimize() {
  ::SendMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void Win32NativeWindow::Restore() {
  ::SendMessageW(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
}

bool Win32NativeWindow::IsMinimized() const {
  return ::IsIconic(hwnd_) != FALSE;
}

void Win32NativeWindow::Invalidate(const Rect& r) {
  if (r.Empty())
    return;
  // A pixel more on each side: a layout pixel's edge may fall inside a device pixel.
  const Rect d = ToDeviceRect(r, Scale());
  const RECT area{d.left - 1, d.top - 1, d.right + 1, d.bottom + 1};
  ::InvalidateRect(hwnd_, &area, FALSE);
}

void Win32NativeWindow::SetCursor(CursorKind cursor) {
  cursor_ = ::LoadCursorA(nullptr, CursorName(cursor));
  POINT p{};
  ::GetCursorPos(&p);
  if (::WindowFromPoint(p) == hwnd_)
    ::SetCursor(cursor_);
}

void Win32NativeWindow::SetTimer(int id, int interval_ms) {
  ::SetTimer(hwnd_, static_cast<UINT_PTR>(id), static_cast<UINT>(interval_ms), nullptr);
}

void Win32NativeWindow::KillTimer(int id) {
  ::KillTimer(hwnd_, static_cast<UINT_PTR>(id));
}

bool Win32NativeWindow::SetIcon(std::span<const std::uint8_t> image) {
  // The system's large icon size, as LoadIcon gives it.
  HICON icon = IconFromBytes(image, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON));
  if (!icon)
    return false;
  ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  if (icon_)
    ::DestroyIcon(icon_);
  icon_ = icon;
  return true;
}

}  // namespace toolkit::win32

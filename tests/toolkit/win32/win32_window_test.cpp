// Toolkit windows on the Win32 backend, as real windows: their class, styles and size; clicks,
// hover and caption dragging from mouse messages, a lost capture; keys through the message loop's
// pre-translation and typed characters; timers; work handed over from other threads; minimise and
// restore; the work area; the clipboard; the window icon; the system's close request; a move to
// a monitor of another scale; Tab, Shift+Tab, Space and Enter moving and pressing the keyboard
// focus.
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/toolkit/win32/win32_window_fixture.h"
#include "toolkit/backend/win32/monitor_dpi.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/rich_edit.h"

namespace toolkit {
namespace {

using toolkit_test::RunLoopFor;
using toolkit_test::RunLoopUntil;
using toolkit_test::Win32WindowTest;

using Win32Window = Win32WindowTest;

RECT WorkArea() {
  RECT area{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

TEST_F(Win32Window, HasItsClassTitleLayoutSizeAndBorderlessPopupStyle) {
  Open("interact.xml");
  wchar_t name[64] = {};
  ::GetClassNameW(Hwnd(), name, 64);
  EXPECT_STREQ(name, L"TESSARON_TEST_WINDOW");
  ::GetWindowTextW(Hwnd(), name, 64);
  EXPECT_STREQ(name, L"tessaron test");
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(Hwnd(), GWL_STYLE));
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(style & WS_CAPTION, 0u);
  EXPECT_EQ(style & WS_THICKFRAME, 0u);
  const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE));
  EXPECT_EQ(ex_style & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), 0u);
  // No frame: the window is exactly the layout's size, its client area all of it, centred on the
  // work area.
  RECT r{};
  ::GetWindowRect(Hwnd(), &r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  RECT client{};
  ::GetClientRect(Hwnd(), &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  const RECT area = WorkArea();
  EXPECT_EQ(r.left, area.left + (area.right - area.left - 300) / 2);
  EXPECT_EQ(r.top, area.top + (area.bottom - area.top - 200) / 2);
  EXPECT_TRUE(::IsWindowVisible(Hwnd()));
}

// The raised edge is asked for with the tool window style, but the system keeps it only on windows
// with a dialog frame or a sizing border; a borderless popup ends up without it, on Windows as
// under Wine, so only the two styles that stay are checked.
TEST_F(Win32Window, ToolWindowsAndTopmostOnlyWhenAsked) {
  struct Case {
    unsigned style;
    DWORD want;
  } cases[] = {
      {kStyleTopmost | kStyleToolWindow, WS_EX_TOPMOST | WS_EX_TOOLWINDOW},
      {kStyleToolWindow, WS_EX_TOOLWINDOW},
  };
  for (const Case& c : cases) {
    Open("interact.xml", c.style);
    const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE));
    EXPECT_EQ(ex_style & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), c.want);
    window_.reset();
    EXPECT_FALSE(::IsWindow(Hwnd())) << "destroying the object destroys the window";
  }
}

TEST_F(Win32Window, MouseMessagesHitTheControlUnderThePointer) {
  Open("interact.xml");
  auto* close = W().Find<Button>("btn_close");
  ASSERT_TRUE(close);
  Move(280, 20);
  EXPECT_EQ(close->CurrentState(), Button::kHot);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(280, 20));
  EXPECT_EQ(close->CurrentState(), Button::kPushed);
  EXPECT_EQ(::GetCapture(), Hwnd()) << "a press captures the mouse";
  Send(WM_LBUTTONUP, 0, MAKELPARAM(281, 21));
  EXPECT_NE(::GetCapture(), Hwnd());
  Click(30, 90);   // btn_ok
  Click(90, 90);   // btn_off: disabled, no click
  Click(230, 90);  // nomouse: takes no mouse
  Click(150, 150);
  EXPECT_EQ(W().notes, (std::vector<std::string>{"click:btn_close", "click:btn_ok"}));
}

TEST_F(Win32Window, PressInTheCaptionDragsTheWindowAndAButtonThereDoesNot) {
  Open("interact.xml");
  const Rect before = W().GetRect();
  // Pressed on the title label, moved 20 right and 15 down (the window has not moved yet when the
  // move arrives, so these are the pointer's positions relative to where it started).
  Pointer(10, 10);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  Pointer(30, 25);
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 25));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(W().GetRect(), before.Offset(20, 15));
  RECT r{};
  ::GetWindowRect(Hwnd(), &r);
  EXPECT_EQ(r.left, before.left + 20);
  EXPECT_EQ(r.top, before.top + 15);
  // The close button lies in the caption too: it clicks.
  Click(280, 20);
  EXPECT_EQ(W().GetRect(), before.Offset(20, 15));
  EXPECT_EQ(W().notes, std::vector<std::string>{"click:btn_close"});
}

TEST_F(Win32Window, ALostCaptureEndsTheDragAndThePress) {
  Open("interact.xml");
  const Rect before = W().GetRect();
  // A window that takes the mouse, as the system's own windows do.
  HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(other);
  auto take_mouse = [&] {
    ::SetCapture(other);
    RunLoopFor(20);
    ::ReleaseCapture();
  };
  Pointer(10, 10);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));  // the caption
  Pointer(30, 25);
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 25));
  take_mouse();
  Move(80, 60);
  EXPECT_EQ(W().GetRect(), before.Offset(20, 15)) << "the window no longer follows the mouse";
  auto* close = W().Find<Button>("btn_close");
  ASSERT_TRUE(close);
  Move(280, 20);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(280, 20));
  ASSERT_EQ(close->CurrentState(), Button::kPushed);
  take_mouse();
  EXPECT_NE(close->CurrentState(), Button::kPushed);
  Send(WM_LBUTTONUP, 0, MAKELPARAM(280, 20));
  EXPECT_TRUE(W().notes.empty()) << "no click";
  Click(280, 20);  // its own release of the capture is no loss
  EXPECT_EQ(W().notes, std::vector<std::string>{"click:btn_close"});
  ::DestroyWindow(other);
}

TEST_F(Win32Window, DefaultKeysGoThroughPreTranslationAndCharactersAreTyped) {
  Open("interact.xml");
  Send(WM_KEYDOWN, VK_ESCAPE, 0);
  Send(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(W().default_keys, (std::vector<Key>{Key::kEscape, Key::kReturn}));
  auto* edit = W().Find<RichEdit>("edit_dir");
  ASSERT_TRUE(edit);
  Click(100, 55);
  ASSERT_EQ(W().Focused(), edit);
  // A key the system turns into a character (TranslateMessage), then characters as they come
  // from an input method: a letter with an accent and a pair of surrogates.
  Send(WM_KEYDOWN, 'D', 0x00200001);
  for (wchar_t unit :
       {L':', L'\\', L'\u00E8', static_cast<wchar_t>(0xD834), static_cast<wchar_t>(0xDD1E)})
    Send(WM_CHAR, unit, 1);
  EXPECT_EQ(edit->Text(), "d:\\\xC3\xA8\xF0\x9D\x84\x9E");
  Send(WM_KEYDOWN, VK_BACK, 0);
  Send(WM_KEYDOWN, VK_HOME, 0);
  Send(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(edit->Text(), ":\\\xC3\xA8");
  // Ctrl+A, Ctrl+C: commands, not characters.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  Send(WM_KEYDOWN, 'A', 0);
  Send(WM_KEYDOWN, 'C', 0);
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(edit->Text(), ":\\\xC3\xA8");
  EXPECT_EQ(backend_->ClipboardText(), ":\\\xC3\xA8");
}

TEST_F(Win32Window, TabMovesTheFocusAndSpaceAndEnterPressTheFocusedButton) {
  Open("focus.xml");
  auto focused = [this] { return W().Focused() ? W().Focused()->Name() : std::string(); };
  Send(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(focused(), "btn_min");
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  Send(WM_KEYDOWN, VK_TAB, 0);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(focused(), "btn_c");
  // Space comes as the character the system makes of it, Enter as a key.
  Send(WM_KEYDOWN, VK_SPACE, 0x00390001);
  Send(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(W().notes, (std::vector<std::string>{"click:btn_c", "click:btn_c"}));
  EXPECT_TRUE(W().FocusShown());
}

TEST_F(Win32Window, TimersTickUntilKilled) {
  Open("interact.xml");
  ASSERT_TRUE(W().SetTimer(7, 20));
  EXPECT_TRUE(RunLoopUntil([&] { return W().timers.size() >= 3; }, 3000));
  W().KillTimer(7);
  RunLoopFor(30);  // a tick already queued may still arrive
  const std::size_t ticks = W().timers.size();
  RunLoopFor(150);
  EXPECT_EQ(W().timers.size(), ticks);
  EXPECT_EQ(W().timers.front(), 7);
}

TEST_F(Win32Window, WorkFromManyThreadsRunsOnTheWindowsThreadInOrderNoneDropped) {
  Open("interact.xml");
  constexpr int kThreads = 4;
  constexpr int kPosts = 3000;
  const DWORD ui_thread = ::GetCurrentThreadId();
  std::vector<std::vector<int>> seen(kThreads);
  int wrong_thread = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        W().Post([&, t, i] {
          wrong_thread += ::GetCurrentThreadId() != ui_thread ? 1 : 0;
          seen[t].push_back(i);
        });
      }
    });
  }
  auto all_done = [&] {
    for (const auto& s : seen) {
      if (s.size() < kPosts)
        return false;
    }
    return true;
  };
  EXPECT_TRUE(RunLoopUntil(all_done, 20000));
  for (std::thread& thread : threads)
    thread.join();
  RunLoopFor(20);
  EXPECT_EQ(wrong_thread, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPosts)) << "thread " << t;
    for (int i = 0; i < kPosts; ++i)
      ASSERT_EQ(seen[t][static_cast<std::size_t>(i)], i) << "thread " << t;
  }
}

TEST_F(Win32Window, MinimiseKeepsTheRectangleToComeBackToAndRestoreBringsItBack) {
  Open("interact.xml");
  const Rect before = W().GetRect();
  W().Minimize();
  EXPECT_TRUE(RunLoopUntil([&] { return W().IsMinimized(); }, 3000));
  EXPECT_TRUE(::IsIconic(Hwnd()));
  EXPECT_EQ(W().GetRect(), before);
  // Made 55 pixels lower while minimised, as the finish page does: it comes back that size.
  W().Move(RectAt(before.left, before.top, before.Width(), before.Height() - 55));
  W().Restore();
  EXPECT_TRUE(RunLoopUntil([&] { return !W().IsMinimized(); }, 3000));
  EXPECT_EQ(W().GetRect(), RectAt(before.left, before.top, 300, 145));
  W().Restore();  // not minimised: nothing changes
  EXPECT_EQ(W().GetRect(), RectAt(before.left, before.top, 300, 145));
}

TEST_F(Win32Window, WorkAreaIsTheMonitorsAndClipboardKeepsUnicodeText) {
  Open("interact.xml");
  const RECT area = WorkArea();
  // Moved away and centred again: on the work area of the window's monitor.
  W().Move(W().GetRect().Offset(-40, 30));
  W().CenterOnWorkArea();
  EXPECT_EQ(W().GetRect(), RectAt(area.left + (area.right - area.left - 300) / 2,
                                  area.top + (area.bottom - area.top - 200) / 2, 300, 200));
  const std::string text = "C:\\Programmi (x86)\\cartella \xC3\xA8 \xE2\x80\xA6 \xF0\x9D\x84\x9E";
  backend_->SetClipboardText(text);
  EXPECT_EQ(backend_->ClipboardText(), text);
}

// An .ico file with a red 16-pixel and a blue 32-pixel image, 32 bits per pixel.
std::vector<std::uint8_t> TwoSizeIcon() {
  std::vector<std::uint8_t> ico = {0, 0, 1, 0, 2, 0};
  std::vector<std::vector<std::uint8_t>> images;
  for (int side : {16, 32}) {
    std::vector<std::uint8_t> image(40, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i)
        image[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(side));
    put32(8, static_cast<std::uint32_t>(side * 2));  // colour and mask rows
    image[12] = 1;
    image[14] = 32;
    for (int p = 0; p < side * side; ++p) {
      const std::uint32_t colour = side == 16 ? 0xFFFF0000u : 0xFF0000FFu;
      for (int i = 0; i < 4; ++i)
        image.push_back(static_cast<std::uint8_t>(colour >> (8 * i)));
    }
    image.resize(image.size() + static_cast<std::size_t>(side * 4), 0);  // mask rows of 4 bytes
    images.push_back(image);
  }
  std::uint32_t offset = 6 + 2 * 16;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::uint8_t side = i == 0 ? 16 : 32;
    const auto size = static_cast<std::uint32_t>(images[i].size());
    ico.insert(ico.end(), {side, side, 0, 0, 1, 0, 32, 0});
    for (std::uint32_t v : {size, offset}) {
      for (int b = 0; b < 4; ++b)
        ico.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
    offset += size;
  }
  for (const auto& image : images)
    ico.insert(ico.end(), image.begin(), image.end());
  return ico;
}

TEST_F(Win32Window, IconIsTheImageOfTheSystemsLargeIconSize) {
  Open("interact.xml");
  EXPECT_FALSE(W().SetIcon(std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_TRUE(W().SetIcon(TwoSizeIcon()));
  auto icon = reinterpret_cast<HICON>(::SendMessageW(Hwnd(), WM_GETICON, ICON_BIG, 0));
  ASSERT_TRUE(icon);
  ICONINFO info{};
  ASSERT_TRUE(::GetIconInfo(icon, &info));
  BITMAP bitmap{};
  ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, ::GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(bitmap.bmWidth, 32);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
}

TEST_F(Win32Window, SystemCloseRequestDestroysTheWindowThroughTheToolkit) {
  Open("interact.xml");
  Send(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(W().final_messages, 1);
  EXPECT_FALSE(W().IsCreated());
  EXPECT_FALSE(::IsWindow(Hwnd()));
}

// The window moves to a monitor of 150 %: it takes the suggested rectangle, keeps its layout in
// layout pixels, maps device pixels of input to layout pixels, and goes back at 100 %.
TEST_F(Win32Window, AnotherMonitorsScalePlacesTheWindowAtTheSuggestedRectangle) {
  Open("interact.xml");
  const Rect before = W().GetRect();
  RECT suggested{100, 80, 100 + 450, 80 + 300};
  Send(win32::kDpiChangedMessage, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT r{};
  ::GetWindowRect(Hwnd(), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right - r.left, 450);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_DOUBLE_EQ(W().Scale(), 1.5);
  EXPECT_EQ(W().GetRect().Width(), 300);
  EXPECT_EQ(W().GetRect().Height(), 200);
  EXPECT_EQ(W().FindControl("btn_ok")->Position(), (Rect{0, 70, 60, 110}));
  EXPECT_EQ(W().ToDevice(W().FindControl("btn_ok")->Position()), (Rect{0, 105, 90, 165}));
  Click(420, 30);  // btn_close at (265,5)-(295,35) in layout pixels
  Click(45, 135);  // btn_ok
  Click(30, 90);   // the edit field, not btn_ok, at this scale
  EXPECT_EQ(W().notes, (std::vector<std::string>{"click:btn_close", "click:btn_ok"}));
  // A caption drag moves the window by layout pixels: 30 device pixels are 20.
  Pointer(15, 15);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
  Pointer(45, 15);
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(45, 15));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(45, 15));
  ::GetWindowRect(Hwnd(), &r);
  // The pointer's and the window's positions are each rounded to layout pixels (1.5 device
  // pixels): the window lands within 2 device pixels of 30 to the right.
  EXPECT_NEAR(r.left, 130, 2);
  EXPECT_EQ(r.right - r.left, 450);

  suggested = {before.left, before.top, before.right, before.bottom};
  Send(win32::kDpiChangedMessage, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(W().GetRect(), before);
  EXPECT_DOUBLE_EQ(W().Scale(), 1.0);
}

}  // namespace
}  // namespace toolkit

// The Win32 window fixture: message loop runs bounded by thread timers.
#include "tests/toolkit/win32/win32_window_fixture.h"

#include <string>

namespace toolkit_test {
namespace {

// Drives real windows from a test while keeping every wait bounded. RunLoopUntil runs the message
// loop under two thread timers, one polling the condition that g_done points to and one ending the
// run at the limit; opening a window and sending input go through it, so messages are handled
// before the test looks at the result. StartChildTest and EndChildTest are a pair that runs one
// test of this program in another process and collects its exit code.
std::function<bool()>* g_done = nullptr;

void CALLBACK CheckDone(HWND, UINT, UINT_PTR, DWORD) {
  if (g_done == nullptr || (*g_done)())
    toolkit::PostQuit(0);
}

void CALLBACK TimeUp(HWND, UINT, UINT_PTR, DWORD) {
  toolkit::PostQuit(1);
}

}  // namespace

// The result comes from asking done again at the end, not from the quit code, so a condition met
// right at the limit still counts. The condition is called repeatedly and must not start another
// run, because g_done holds one at a time.
bool RunLoopUntil(const std::function<bool()>& done, int limit_ms) {
  if (done())
    return true;
  std::function<bool()> check = done;
  g_done = &check;
  // Polling every 10 ms wakes the loop even when no other message arrives.
  const UINT_PTR poll = ::SetTimer(nullptr, 0, 10, &CheckDone);
  const UINT_PTR limit = ::SetTimer(nullptr, 0, static_cast<UINT>(limit_ms), &TimeUp);
  toolkit::RunMessageLoop();
  ::KillTimer(nullptr, poll);
  ::KillTimer(nullptr, limit);
  // check is a local, so the pointer must not outlive this call.
  g_done = nullptr;
  return done();
}

void RunLoopFor(int ms) {
  RunLoopUntil([] { return false; }, ms);
}

// The child inherits the parent's environment, so the variable is set just around CreateProcessW
// and then removed. The test name is widened character by character, which suits plain ASCII
// names.
bool StartChildTest(const char* name, const char* variable, const char* value,
                    PROCESS_INFORMATION& child) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::string filter(name);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=" +
                         std::wstring(filter.begin(), filter.end());
  ::SetEnvironmentVariableA(variable, value);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  child = {};
  const bool started = ::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &child);
  ::SetEnvironmentVariableA(variable, nullptr);
  return started;
}

// A child still running at the limit is ended with code 99; termination is asynchronous, hence the
// second wait before the code is read. Both handles are closed here, so call it once for each
// started child.
DWORD EndChildTest(PROCESS_INFORMATION& child, DWORD limit_ms) {
  if (::WaitForSingleObject(child.hProcess, limit_ms) != WAIT_OBJECT_0) {
    ::TerminateProcess(child.hProcess, 99);
    ::WaitForSingleObject(child.hProcess, INFINITE);
  }
  DWORD code = 0;
  ::GetExitCodeProcess(child.hProcess, &code);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  child = {};
  return code;
}

void Win32WindowTest::SetUp() {
  backend_ = toolkit::win32::MakeWin32Backend();
  ASSERT_TRUE(backend_);
  toolkit::SetBackend(backend_.get());
  UseFixtureSkin();
  toolkit::win32::WicImages::Instance().Clear();
}

// The window goes while its backend still exists, and the backend is unregistered before it is
// destroyed.
void Win32WindowTest::TearDown() {
  window_.reset();
  toolkit::SetBackend(nullptr);
  backend_.reset();
  toolkit::SkinStore::Instance().Reset();
  toolkit::win32::WicImages::Instance().Clear();
}

void Win32WindowTest::Open(const char* file, unsigned style) {
  window_ = std::make_unique<RecordingWindow>(file);
  ASSERT_TRUE(window_->Create("TESSARON_TEST_WINDOW", "tessaron test", style));
  // Finds the window by class and title, which must match the strings given to Create.
  hwnd_ = ::FindWindowW(kTestClass, kTestTitle);
  ASSERT_TRUE(hwnd_);
  window_->CenterOnWorkArea();
  window_->Show();
  RunLoopFor(50);
}

void Win32WindowTest::Send(UINT message, WPARAM wparam, LPARAM lparam) {
  ::PostMessageW(hwnd_, message, wparam, lparam);
  RunLoopFor(20);
}

void Win32WindowTest::Pointer(int x, int y) {
  POINT screen{x, y};
  ::ClientToScreen(hwnd_, &screen);
  ::SetCursorPos(screen.x, screen.y);
}

void Win32WindowTest::Move(int x, int y) {
  // The real cursor moves first, so its position agrees with the coordinates in the message.
  Pointer(x, y);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void Win32WindowTest::Click(int x, int y) {
  Move(x, y);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

std::optional<toolkit::win32::Picture> Win32WindowTest::Picture() {
  const toolkit::Rect r = window_->GetRect();
  // Settles pending layout changes so the picture shows the current state.
  window_->LayoutIfNeeded();
  return toolkit::win32::RenderWindow(*window_, {r.Width(), r.Height()});
}

}  // namespace toolkit_test

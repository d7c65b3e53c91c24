// The drawing device ends during the program's exit, before the system ends the process: a device
// alive then has its worker thread stopped wherever it is (under Wine, now and then inside the
// graphics driver with a lock held, and the process crashed or hung at its end until the system
// killed it). A child process, this program running only the child's test, paints a window,
// closes it and exits; the last of its exit work finds no thread left but its own.
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <cstdlib>

#include "tests/toolkit/win32/win32_window_fixture.h"

namespace toolkit {
namespace {

constexpr char kChildVariable[] = "TESSARON_DRAWING_EXIT_CHILD";
constexpr UINT kThreadLeft = 3;

int ThreadsOfThisProcess() {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = ::Thread32First(snapshot, &entry); more;
       more = ::Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == ::GetCurrentProcessId())
      ++count;
  }
  ::CloseHandle(snapshot);
  return count;
}

int threadsBeforeDrawing = 0;

void EndWithThreadLeft() {
  if (ThreadsOfThisProcess() != threadsBeforeDrawing)
    ::ExitProcess(kThreadLeft);
}

// The child's side.
TEST(DrawingExitChild, PaintsAWindowClosesItAndExits) {
  if (std::getenv(kChildVariable) == nullptr)
    GTEST_SKIP() << "run by DrawingDeviceExit in a child process";
  threadsBeforeDrawing = ThreadsOfThisProcess();
  // Registered before anything draws, so run after the exit work of the drawing code.
  std::atexit(&EndWithThreadLeft);
  auto backend = win32::MakeWin32Backend();
  SetBackend(backend.get());
  toolkit_test::UseFixtureSkin();
  {
    toolkit_test::RecordingWindow window("interact.xml");
    window.Create("TEST_WINDOW", "test", kStyleNormal);
    window.Show();
    const HWND hwnd = ::FindWindowW(L"TEST_WINDOW", L"test");
    ::InvalidateRect(hwnd, nullptr, FALSE);
    ::UpdateWindow(hwnd);  // painted through a Direct2D render target
  }
  SetBackend(nullptr);
  backend.reset();
  std::exit(0);
}

TEST(DrawingDeviceExit, EndsDuringTheProgramsExitBeforeTheProcessEnds) {
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(toolkit_test::StartChildTest("DrawingExitChild.PaintsAWindowClosesItAndExits",
                                           kChildVariable, "1", child));
  const DWORD code = toolkit_test::EndChildTest(child, 60000);
  EXPECT_NE(code, kThreadLeft) << "a thread of the drawing device was left at the process's end";
  EXPECT_EQ(code, 0u);
}

}  // namespace
}  // namespace toolkit

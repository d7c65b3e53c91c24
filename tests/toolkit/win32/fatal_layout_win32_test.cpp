// A layout that cannot be built ends the program with exit code 1 after the error box titled
// "Duilib". The box is a real window of a child process (this program, running only the test that
// opens the layout): found, its text read, and answered as a person would.
#include <cstdlib>
#include <string>

#include "tests/toolkit/win32/win32_window_fixture.h"

namespace toolkit {
namespace {

constexpr char kLayoutVariable[] = "TESSARON_FATAL_LAYOUT";

// The child's side: creates a window of the layout the parent names, which never returns.
TEST(FatalLayoutChild, CreatesTheNamedLayout) {
  const char* file = std::getenv(kLayoutVariable);
  if (file == nullptr)
    GTEST_SKIP() << "run by FatalLayoutError in a child process";
  auto backend = win32::MakeWin32Backend();
  SetBackend(backend.get());
  toolkit_test::UseFixtureSkin();
  toolkit_test::RecordingWindow window(file);
  window.Create("TEST_WINDOW", "test", kStyleNormal);
  std::exit(0);
}

struct Found {
  DWORD process;
  HWND box = nullptr;
};

BOOL CALLBACK FindBox(HWND hwnd, LPARAM found_pointer) {
  auto* found = reinterpret_cast<Found*>(found_pointer);
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  wchar_t title[32] = {};
  ::GetWindowTextW(hwnd, title, 32);
  if (process == found->process && std::wstring(title) == L"Duilib" && ::IsWindowVisible(hwnd)) {
    found->box = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectText(HWND hwnd, LPARAM text_pointer) {
  wchar_t text[512] = {};
  ::GetWindowTextW(hwnd, text, 512);
  *reinterpret_cast<std::wstring*>(text_pointer) += text;
  return TRUE;
}

TEST(FatalLayoutError, ShowsTheDuilibBoxThenEndsWithExitCode1) {
  struct Case {
    const char* file;
    const wchar_t* says;
  } cases[] = {{"broken.xml", L"Layout file 'broken.xml' line 5"},
               {"missing.xml", L"Layout file 'missing.xml': not found"}};
  for (const Case& c : cases) {
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(toolkit_test::StartChildTest("FatalLayoutChild.CreatesTheNamedLayout",
                                             kLayoutVariable, c.file, child));
    Found found{child.dwProcessId};
    for (int i = 0; i < 300 && !found.box; ++i) {
      ::Sleep(50);
      ::EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&found));
    }
    EXPECT_TRUE(found.box) << c.file;
    EXPECT_EQ(::WaitForSingleObject(child.hProcess, 0), WAIT_TIMEOUT)
        << "the program waits for the box to be answered";
    if (found.box) {
      std::wstring text;
      ::EnumChildWindows(found.box, &CollectText, reinterpret_cast<LPARAM>(&text));
      EXPECT_NE(text.find(c.says), std::wstring::npos) << c.file;
      ::PostMessageW(found.box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(toolkit_test::EndChildTest(child, 10000), 1u) << c.file;
  }
}

}  // namespace
}  // namespace toolkit

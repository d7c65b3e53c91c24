// The shell's folder browser on a thread of its own: one browser at a time, and an answer whose
// message to the user-interface thread was lost is still handed over, so the next request opens
// a browser again (the "Sfoglia..." button never stays dead).
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/folder_chooser.h"
#include "platform/win32/folder_chooser_testing.h"

namespace platform {
namespace {

constexpr char16_t kTitle[] = u"Seleziona la directory di installazione";

BOOL CALLBACK FindOwnDialog(HWND hwnd, LPARAM found) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  wchar_t name[16] = {};
  ::GetClassNameW(hwnd, name, 16);
  if (process == ::GetCurrentProcessId() && ::IsWindowVisible(hwnd) &&
      std::wstring(name) == L"#32770") {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Runs this thread's messages until done() holds; false after 30 s.
template <class Done>
bool PumpUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The shown browser window of this process, once there is one.
HWND WaitForBrowser() {
  HWND browser = nullptr;
  PumpUntil([&] {
    ::EnumWindows(&FindOwnDialog, reinterpret_cast<LPARAM>(&browser));
    return browser != nullptr;
  });
  return browser;
}

void Cancel(HWND browser) {
  ::PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(browser); })) << "the browser closes";
}

TEST(FolderBrowserWin32, AnAnswerWhoseMessageWasLostIsHandedOverByTheNextRequest) {
  int answers = 0;
  int later = 0;
  LoseFolderChoiceRepliesForTesting(true);
  ChooseFolder(kTitle, [&](std::optional<std::u16string> folder) {
    ++answers;
    EXPECT_FALSE(folder) << "cancelled";
  });
  HWND first = WaitForBrowser();
  ASSERT_NE(first, nullptr);
  ChooseFolder(kTitle, [&](std::optional<std::u16string>) { ADD_FAILURE() << "one at a time"; });
  Cancel(first);
  LoseFolderChoiceRepliesForTesting(false);
  // Until its thread has the answer the browser counts as open, and a request only brings it
  // forward; the first request after that hands the answer over and opens a new browser.
  ASSERT_TRUE(PumpUntil([&] {
    ChooseFolder(kTitle, [&](std::optional<std::u16string>) { ++later; });
    return answers == 1;
  }));
  HWND second = WaitForBrowser();
  ASSERT_NE(second, nullptr) << "a new browser opened";
  Cancel(second);
  EXPECT_TRUE(PumpUntil([&] { return later == 1; })) << "its answer came by its message";
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace platform

// A toolkit window of the fixture skin on the Win32 backend: a real window (under Wine, on the
// test run's X display), input posted to it as the system would deliver it, and the real message
// loop run for a while or until a condition holds.
#pragma once

#include <windows.h>
#undef DrawText

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "tests/toolkit/test_support.h"
#include "toolkit/backend/win32/win32_backend.h"
#include "toolkit/render/win32/offscreen_render.h"
#include "toolkit/render/win32/wic_images.h"
#include "toolkit/window/app.h"

namespace toolkit_test {

inline constexpr wchar_t kTestClass[] = L"TESSARON_TEST_WINDOW";
inline constexpr wchar_t kTestTitle[] = L"tessaron test";

// Runs the backend's message loop until `done` holds (checked every 10 ms) or `limit_ms` passed.
// True when it holds.
bool RunLoopUntil(const std::function<bool()>& done, int limit_ms);
// Runs the backend's message loop for `ms` milliseconds.
void RunLoopFor(int ms);

// Starts this test program again, running only the test `name` (Suite.Test), with `variable` set
// to `value` in its environment. False when the system refuses; `child` then holds nothing.
bool StartChildTest(const char* name, const char* variable, const char* value,
                    PROCESS_INFORMATION& child);
// Waits up to `limit_ms` for the child to end (ending it with 99 after that), closes its handles
// and gives its exit code.
DWORD EndChildTest(PROCESS_INFORMATION& child, DWORD limit_ms);

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates and shows a window of `file`; its handle then is Hwnd().
  void Open(const char* file, unsigned style = toolkit::kStyleNormal);
  RecordingWindow& W() { return *window_; }
  HWND Hwnd() const { return hwnd_; }
  // Posts a message to the window and lets the loop handle it.
  void Send(UINT message, WPARAM wparam, LPARAM lparam);
  // Puts the system's pointer at a point of the client area, where the posted mouse messages
  // say it is: the moves the system sends itself when the window moves under the pointer (a
  // caption drag) then agree with them.
  void Pointer(int x, int y);
  // Mouse messages at a point of the window's client area. Move also puts the system's pointer
  // there: the window tracks the pointer's leaving, and a pointer elsewhere would leave at once.
  void Move(int x, int y);
  void Click(int x, int y);
  // The window painted offscreen with the Direct2D canvas.
  std::optional<toolkit::win32::Picture> Picture();

  std::unique_ptr<toolkit::Backend> backend_;
  std::unique_ptr<RecordingWindow> window_;
  HWND hwnd_ = nullptr;
};

}  // namespace toolkit_test

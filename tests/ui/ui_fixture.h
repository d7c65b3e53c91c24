// Fixture of the window tests: a headless backend, the program's resources, a fresh system root,
// the fake folder browser, and a main window whose installation worker is a fake the test scripts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/setup_startup.h"
#include "install/install.h"
#include "tests/support/system_root_fixture.h"
#include "toolkit/backend/headless/headless_backend.h"
#include "toolkit/window/window.h"
#include "ui/main_frame.h"

namespace ui_test {

// What a test main window saw: a shared record that outlives the window (which deletes itself).
struct FrameLog {
  // After each applied notification of the worker: the bar's value and progress_tip's text.
  std::vector<std::pair<int, std::string>> shown;
  std::string productFolder;  // what the worker was given (set on the window's thread)
  bool destroyed = false;
  // The fake worker's body, on the worker thread; empty: returns at once. Install::Instance()'s
  // callables are set when it runs.
  std::function<bool(const std::string& productFolder)> worker;
};

// A main window with a scripted worker.
class TestFrame : public MainFrame {
 public:
  explicit TestFrame(std::shared_ptr<FrameLog> log) : log_(std::move(log)) {}
  ~TestFrame() override { log_->destroyed = true; }

 protected:
  bool RunInstallation(const std::string& productFolder) override;
  void AfterNotificationApplied() override;

 private:
  std::shared_ptr<FrameLog> log_;
};

// A one-shot gate the fake worker waits at until the test opens it.
class Gate {
 public:
  void Wait() const { future_.wait(); }
  void Open() {
    if (!open_) {
      open_ = true;
      promise_.set_value();
    }
  }

 private:
  std::promise<void> promise_;
  std::shared_future<void> future_ = promise_.get_future().share();
  bool open_ = false;
};

// Notifications the fake worker sends, as the controller would.
inline void SendStage(int code) {
  Install::Instance().stageCallback(code);
}
inline void SendProgress(int value) {
  Install::Instance().progressCallback(value, std::string());
}

// The headless backend, recording the message loop's quit requests.
class RecordingBackend : public toolkit::headless::HeadlessBackend {
 public:
  void Quit(int exitCode) override {
    quits.push_back(exitCode);
    HeadlessBackend::Quit(exitCode);
  }
  std::vector<int> quits;
};

class UiFixture : public SystemRootFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates, centres and shows a test main window (as the program's start does).
  TestFrame* OpenFrame();
  // The native window of a toolkit window with this class name; nullptr when there is none.
  toolkit::headless::HeadlessWindow* Native(const std::string& className) const;
  toolkit::headless::HeadlessWindow* Native(const toolkit::Window& window) const {
    return backend_.Find(window);
  }
  // Clicks the middle of a shown control. False when the control is missing or not shown.
  bool Click(toolkit::Window& window, const std::string& control);
  // Runs posted work until `done` holds or limitMs passes; returns done().
  bool PumpUntil(const std::function<bool()>& done, int limitMs = 20000);
  // Closes the main window as the system would (Alt+F4).
  void SystemClose(toolkit::Window& window) { backend_.RequestClose(window); }
  // The registry's browser command names a recording fake browser; returns its record folder.
  std::string InstallFakeBrowser();

  RecordingBackend backend_;
  std::shared_ptr<FrameLog> log_ = std::make_shared<FrameLog>();
  TestFrame* frame_ = nullptr;  // valid while !log_->destroyed
  Gate gate_;                   // the tests' fake workers wait here; opened by TearDown too
};

}  // namespace ui_test

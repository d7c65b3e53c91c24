// The window tests' fixture.
#include "tests/ui/ui_fixture.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "program_resources.h"
#include "tests/support/recording_program.h"
#include "tests/ui/fake_folder_chooser.h"
#include "toolkit/controls/progress.h"
#include "toolkit/render/cairo/image_cache.h"
#include "toolkit/skin/resource_table.h"
#include "toolkit/skin/skin_store.h"
#include "toolkit/window/app.h"
#include "ui/dialogs/dialog_window.h"

namespace ui_test {

// Gives the window tests a main window whose installation is faked, and the means to drive it.
// TestFrame runs the test's own worker in place of a real installation and records in the shared
// log what the controls show after each notification. UiFixture installs the backend, resources
// and fake chooser before a window is made, and takes them away after the windows are gone. Tests
// call OpenFrame first, then Click and PumpUntil, which delivers what the worker has posted.
bool TestFrame::RunInstallation(const std::string& productFolder) {
  // The log belongs to the test's (user-interface) thread: the folder goes there as a notification.
  Post([log = log_, productFolder] { log->productFolder = productFolder; });
  // Without a worker the installation succeeds at once.
  return log_->worker ? log_->worker(productFolder) : true;
}

void TestFrame::AfterNotificationApplied() {
  auto* bar = Find<toolkit::Progress>("slr_progress");
  const toolkit::Control* tip = FindControl("progress_tip");
  log_->shown.emplace_back(bar ? bar->Value() : -1, tip ? tip->Text() : "<none>");
}

void UiFixture::SetUp() {
  SystemRootFixture::SetUp();
  MakeSkeleton();
  toolkit::SetBackend(&backend_);
  toolkit::SetProgramResources(&tessaron_res::ProgramResources());
  fake_chooser::Reset();
}

void UiFixture::TearDown() {
  // A window left by a failing test: let its worker finish, then close it.
  gate_.Open();
  if (frame_ != nullptr && !log_->destroyed) {
    // A close may not take effect while the worker is still ending, so it is asked for again on
    // each round. The flag is tested first because frame_ must not be used after the window is
    // destroyed.
    PumpUntil([this] {
      if (!log_->destroyed) {
        SystemClose(*frame_);
      }
      return log_->destroyed;
    });
  }
  // Queued work runs while the backend and dialogs still exist; the dialogs' windows then go
  // before the backend is unset.
  backend_.RunPending();
  DestroyDialogWindows();
  toolkit::SetBackend(nullptr);
  toolkit::SetProgramResources(nullptr);
  toolkit::SkinStore::Instance().Reset();
  toolkit::render::ImageCache::Instance().Clear();
  fake_chooser::Reset();
  SystemRootFixture::TearDown();
}

TestFrame* UiFixture::OpenFrame() {
  frame_ = new TestFrame(log_);
  EXPECT_TRUE(frame_->Create(MainFrame::kClassName, kMainWindowTitle, toolkit::kStyleNormal));
  frame_->CenterOnWorkArea();
  frame_->Show(true);
  return frame_;
}

toolkit::headless::HeadlessWindow* UiFixture::Native(const std::string& className) const {
  for (toolkit::headless::HeadlessWindow* w : backend_.Windows()) {
    if (w->Params().class_name == className) {
      return w;
    }
  }
  return nullptr;
}

bool UiFixture::Click(toolkit::Window& window, const std::string& control) {
  // Positions are current only after layout, and the previous action may have changed it.
  window.LayoutIfNeeded();
  const toolkit::Control* c = window.FindControl(control);
  if (c == nullptr || !c->IsVisibleInTree() || !window.IsShown()) {
    ADD_FAILURE() << control << " is not there to click";
    return false;
  }
  const toolkit::Rect& r = c->Position();
  // The click goes to the middle of the control, so edges 10 and 30 give 20. Whether the control
  // is enabled is not checked: clicking a disabled button returns true, which tests use to show
  // that nothing happens.
  backend_.Click(window, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return true;
}

bool UiFixture::PumpUntil(const std::function<bool()>& done, int limitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    // The condition is tested before the time limit, so one that already holds succeeds without
    // pumping anything.
    if (std::chrono::steady_clock::now() >= end) {
      return false;
    }
    if (backend_.RunPending() == 0) {
      // The thread sleeps for a millisecond only when nothing was pending, which leaves time to
      // the worker without slowing a busy queue.
      usleep(1000);
    }
  }
  return true;
}

std::string UiFixture::InstallFakeBrowser() {
  std::filesystem::create_directories(OnDriveC("Browser"));
  const std::string record = Root() + "/browser-runs";
  EXPECT_TRUE(test_support::RecordingProgram::Install(OnDriveC("Browser/browser.exe"), record));
  // After both levels of escaping the default value reads "C:\Browser\browser.exe" "%1", with the
  // quotes kept. The temporary stream closes with the statement, so the file is complete when the
  // caller goes on.
  std::ofstream(Root() + "/registry/HKEY_CLASSES_ROOT.reg")
      << "Windows Registry Editor Version 5.00\n\n"
      << "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command]\n"
      << "@=\"\\\"C:\\\\Browser\\\\browser.exe\\\" \\\"%1\\\"\"\n\n";
  return record;
}

}  // namespace ui_test

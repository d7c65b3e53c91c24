// The setup program as the benchmarks watch it: the real start and main window, which print
// "first-frame" when the window has painted for the first time, "install-clicked" when the install
// button is pressed and "finished" when the finish page is shown, each followed by the time of the
// steady clock in seconds (on Linux the clock Python's time.monotonic reads). The same program
// builds for Windows on the Win32 backend (bench_backend.h).
//   --exit-on-first-frame  closes the window after its first frame
//   --exit-when-finished   closes the window on the finish page
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/setup_startup.h"
#include "bench/app/bench_backend.h"
#include "toolkit/controls/tab_layout.h"
#include "ui/main_frame.h"

namespace {

void Say(const char* line) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::printf("%s %.9f\n", line, std::chrono::duration<double>(now).count());
  std::fflush(stdout);
}

class WatchedFrame : public MainFrame {
 public:
  WatchedFrame(bool exitOnFirstFrame, bool exitWhenFinished)
      : exitOnFirstFrame_(exitOnFirstFrame), exitWhenFinished_(exitWhenFinished) {}

  void HostPaint(toolkit::Canvas& canvas, const toolkit::Rect& dirty) override {
    MainFrame::HostPaint(canvas, dirty);
    if (!painted_) {
      painted_ = true;
      Say("first-frame");
      if (exitOnFirstFrame_) {
        Close();
      }
    }
  }
  void Notify(const toolkit::Notification& n) override {
    if (n.type == "click" && n.SenderName() == "btn_install") {
      Say("install-clicked");
    }
    MainFrame::Notify(n);
  }

 protected:
  void AfterNotificationApplied() override {
    auto* tabs = Find<toolkit::TabLayout>("wizard_setup_tab");
    if (!finished_ && tabs != nullptr && tabs->CurrentSel() == 2) {
      finished_ = true;
      Say("finished");
      if (exitWhenFinished_) {
        Close();
      }
    }
  }

 private:
  bool exitOnFirstFrame_;
  bool exitWhenFinished_;
  bool painted_ = false;
  bool finished_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  bool exitOnFirstFrame = false;
  bool exitWhenFinished = false;
  for (int i = 1; i < argc; ++i) {
    exitOnFirstFrame = exitOnFirstFrame || std::strcmp(argv[i], "--exit-on-first-frame") == 0;
    exitWhenFinished = exitWhenFinished || std::strcmp(argv[i], "--exit-when-finished") == 0;
  }
  return RunSetup([&argc, &argv] { return MakeBenchBackend(argc, argv); },
                  [=] { return new WatchedFrame(exitOnFirstFrame, exitWhenFinished); });
}

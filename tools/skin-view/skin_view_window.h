// The skin viewer's window: shows any layout file, reports clicks on standard output and ends the
// message loop when it is closed.
#pragma once

#include <string>

#include "toolkit/window/window.h"

class SkinViewWindow : public toolkit::Window {
 public:
  explicit SkinViewWindow(std::string layout) : layout_(std::move(layout)) {}
  std::string SkinFile() const override { return layout_; }
  void Notify(const toolkit::Notification& n) override;
  void OnFinalMessage() override;
  // For the benchmark: after the first painted frame, print "first-frame" and quit.
  void ExitOnFirstFrame() { exit_on_first_frame_ = true; }
  // Prints each notification ("click btn_name") on standard output.
  void ReportNotifications() { report_ = true; }
  void HostPaint(toolkit::Canvas& canvas, const toolkit::Rect& dirty) override;

 private:
  std::string layout_;
  bool exit_on_first_frame_ = false;
  bool painted_ = false;
  bool report_ = false;
};

// Prints one line per control of the window: indentation by depth, kind, name ("-" when it has
// none), x, y, width, height in the window's device pixels, and "shown" or "hidden" (hidden
// itself or inside a hidden container).
void PrintControlTree(const toolkit::Window& window, std::string& out);

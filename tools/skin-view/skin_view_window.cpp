// The skin viewer's window and its control tree listing.
#include "skin_view_window.h"

#include <cstdio>

#include "toolkit/controls/container.h"
#include "toolkit/window/app.h"

// Connects the viewer's window to the message loop and lists its controls. Notifications are
// printed once reporting is on; the final message ends the loop, and in benchmark mode the first
// paint does so too. PrintControlTree walks down from the root and appends to the caller's string.
void SkinViewWindow::Notify(const toolkit::Notification& n) {
  if (!report_)
    return;
  std::printf("%s %s\n", n.type.c_str(), n.SenderName().c_str());
  std::fflush(stdout);
}

void SkinViewWindow::OnFinalMessage() {
  toolkit::PostQuit(0);
}

void SkinViewWindow::HostPaint(toolkit::Canvas& canvas, const toolkit::Rect& dirty) {
  toolkit::Window::HostPaint(canvas, dirty);
  // painted_ keeps further paints that arrive before the loop ends from printing the line again.
  if (exit_on_first_frame_ && !painted_) {
    painted_ = true;
    std::printf("first-frame\n");
    std::fflush(stdout);
    // Posted, not called directly, so that the quit does not happen in the middle of this paint.
    Post([] { toolkit::PostQuit(0); });
  }
}

namespace {

void PrintControl(const toolkit::Window& window, const toolkit::Control& c, int depth,
                  std::string& out) {
  const toolkit::Rect r = window.ToDevice(c.Position());
  char line[512];
  // The empty string padded to depth * 2 makes the indentation: 4 spaces at depth 2. The kind is
  // printed by its length, so it needs no terminating zero.
  std::snprintf(line, sizeof line, "%*s%.*s %s %d %d %d %d %s\n", depth * 2, "",
                static_cast<int>(c.Kind().size()), c.Kind().data(),
                c.Name().empty() ? "-" : c.Name().c_str(), r.left, r.top, r.Width(), r.Height(),
                c.IsVisibleInTree() ? "shown" : "hidden");
  out += line;
  if (auto* container = dynamic_cast<const toolkit::Container*>(&c)) {
    for (const auto& child : container->Children())
      PrintControl(window, *child, depth + 1, out);
  }
}

}  // namespace

void PrintControlTree(const toolkit::Window& window, std::string& out) {
  if (window.Root())
    PrintControl(window, *window.Root(), 0, out);
}

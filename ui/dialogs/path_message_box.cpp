// The folder notice: class "PATH_MESSAGE_BOX", layout "pathmsgbox.xml", no taskbar button, not
// topmost.
#include "ui/dialogs/path_message_box.h"

PathMessageBox::PathMessageBox()
    : DialogWindow("PATH_MESSAGE_BOX", "PathMessageBox", "pathmsgbox.xml",
                   toolkit::kStyleToolWindow) {}

PathMessageBox& PathMessageBox::Instance() {
  static PathMessageBox instance;
  return instance;
}

void PathMessageBox::Notify(const toolkit::Notification& n) {
  if (n.type == "click") {
    Hide();
  }
}

// The exit confirmation: class "SMART_MESSAGE_BOX", layout "msgBox.xml", topmost, no taskbar
// button.
#include "ui/dialogs/smart_message_box.h"

// Passes the answer to the exit question to the callable stored at the last showing: true for
// btn_ok, false for btn_cancel and btn_close. Other notifications, and clicks from controls with
// other names, do nothing.
SmartMessageBox::SmartMessageBox()
    : ReportingDialog("SMART_MESSAGE_BOX", "SmartMessageBox", "msgBox.xml",
                      toolkit::kStyleTopmost | toolkit::kStyleToolWindow) {}

SmartMessageBox& SmartMessageBox::Instance() {
  static SmartMessageBox instance;
  return instance;
}

void SmartMessageBox::Notify(const toolkit::Notification& n) {
  if (n.type != "click") {
    return;
  }
  const std::string& name = n.SenderName();
  if (name == "btn_close") {
    Hide();
    Report(false);
  } else if (name == "btn_ok") {
    Report(true);
  } else if (name == "btn_cancel") {
    Report(false);
    Hide();
  }
}

// The folder notice: the chosen folder is missing or cannot be written. Reports nothing back.
#pragma once

#include "ui/dialogs/dialog_window.h"

class PathMessageBox : public DialogWindow {
 public:
  // The one folder notice of the process, built on first use (no window until it is shown).
  static PathMessageBox& Instance();

  // Any click that a control sends (btn_ok, btn_close) hides the notice.
  void Notify(const toolkit::Notification& n) override;

 private:
  PathMessageBox();
};

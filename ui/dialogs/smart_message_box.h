// The exit confirmation "Vuoi uscire dalla configurazione adesso?", opened by the main window's
// btn_close.
#pragma once

#include "ui/dialogs/dialog_window.h"

class SmartMessageBox : public ReportingDialog {
 public:
  // The one exit confirmation of the process, built on first use (no window until it is shown).
  static SmartMessageBox& Instance();

  // btn_ok ("sì") reports true and leaves the box shown; btn_cancel ("Annulla") reports false,
  // then hides it; btn_close hides it, then reports false.
  void Notify(const toolkit::Notification& n) override;

 private:
  SmartMessageBox();
};

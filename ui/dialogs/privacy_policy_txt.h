// The privacy policy window, opened by the main window's btn_PrivacyPolicy.
#pragma once

#include "ui/dialogs/dialog_window.h"

class privacypolicyTxt : public DocumentDialog {
 public:
  // The one privacy window of the process, built on first use (no window until it is shown).
  static privacypolicyTxt& Instance();

 private:
  privacypolicyTxt();
};

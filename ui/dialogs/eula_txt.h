// The licence agreement window, opened by the main window's btn_EULA.
#pragma once

#include "ui/dialogs/dialog_window.h"

class eulaTxt : public DocumentDialog {
 public:
  // The one licence window of the process, built on first use (no window until it is shown).
  static eulaTxt& Instance();

 private:
  eulaTxt();
};

// The licence agreement window: class "EULA_TXT", layout "eula.xml", topmost, no taskbar button.
#include "ui/dialogs/eula_txt.h"

eulaTxt::eulaTxt()
    : DocumentDialog("EULA_TXT", "eulaTxt", "eula.xml",
                     toolkit::kStyleTopmost | toolkit::kStyleToolWindow) {}

eulaTxt& eulaTxt::Instance() {
  static eulaTxt instance;
  return instance;
}

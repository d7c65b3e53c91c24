// The privacy policy window: class "PRIVACY_POLICY_TXT", layout "privacypolicy.xml", topmost, no
// taskbar button.
#include "ui/dialogs/privacy_policy_txt.h"

privacypolicyTxt::privacypolicyTxt()
    : DocumentDialog("PRIVACY_POLICY_TXT", "privacypolicyTxt", "privacypolicy.xml",
                     toolkit::kStyleTopmost | toolkit::kStyleToolWindow) {}

privacypolicyTxt& privacypolicyTxt::Instance() {
  static privacypolicyTxt instance;
  return instance;
}

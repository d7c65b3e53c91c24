// The controller object and its download-progress mapping. Run lives in install_run.cpp, in the
// installation library; this part is kept apart so that the transfer layer can report progress
// without depending on the whole installation engine.
#include "install/install.h"

Install& Install::Instance() {
  // A derived local type gives the static access to the protected constructor.
  struct Constructible : Install {};
  static Constructible instance;
  return instance;
}

Install::~Install() = default;

void Install::OnDownloadProgress(int percent) {
  // An empty callable would throw out of the transfer library's callback; a controller that no
  // window watches simply has nobody to tell.
  if (!progressCallback) {
    return;
  }
  const int value = static_cast<int>(percent * 0.8 + 5.0);
  progressCallback(value, "");
}

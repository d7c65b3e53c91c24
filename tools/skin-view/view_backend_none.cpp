// Built without a display backend: the viewer renders headless only.
#include "view_backend.h"

std::unique_ptr<toolkit::Backend> MakeDisplayBackend(int&, char**&) {
  return nullptr;
}

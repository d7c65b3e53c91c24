// Pictures and control trees without a display: the headless backend, painting with cairo.
#include "toolkit/backend/headless/headless_backend.h"
#include "view_backend.h"

std::unique_ptr<toolkit::Backend> MakeOffscreenBackend(double scale) {
  auto backend = std::make_unique<toolkit::headless::HeadlessBackend>();
  if (scale > 0)
    backend->SetScale(scale);
  return backend;
}

bool RenderPng(toolkit::Backend& backend, toolkit::Window& window, const std::string& path) {
  return static_cast<toolkit::headless::HeadlessBackend&>(backend).RenderPng(window, path);
}

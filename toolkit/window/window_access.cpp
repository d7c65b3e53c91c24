// A toolkit window's side of the system's accessibility interface: its name and role, and the
// announcement of what changed in its controls.
#include "toolkit/controls/container.h"
#include "toolkit/window/window.h"

namespace toolkit {

void Window::SetAccessibleName(std::string name) {
  access_.SetWindowName(std::move(name));
  if (native_)
    native_->AccessibleEvent(-1, AccessEvent::kName);
}

void Window::SetAccessibleRole(AccessRole role) {
  access_.SetWindowRole(role);
  if (native_)
    native_->AccessibleEvent(-1, AccessEvent::kState);
}

void Window::AccessibleChanged(Control& control, AccessEvent event) {
  if (!native_)
    return;
  if (event == AccessEvent::kState) {
    // Shown or hidden, enabled or disabled: so is everything inside.
    access_.ForEachIndexIn(
        control, [this](int index) { native_->AccessibleEvent(index, AccessEvent::kState); });
    return;
  }
  const int index = access_.IndexOf(&control);
  if (index >= 0)
    native_->AccessibleEvent(index, event);
}

}  // namespace toolkit

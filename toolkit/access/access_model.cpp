// The accessibility model of one window.
#include "toolkit/access/access_model.h"

#include "toolkit/controls/box_layout.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/container.h"
#include "toolkit/window/focus_order.h"
#include "toolkit/window/window.h"

namespace toolkit {
namespace {

// The part of the control that can be seen: its rectangle cut by every container above it (a
// scrolled layout shows only its own rectangle's worth of content).
Rect ShownPart(const Control& control) {
  Rect shown = control.Position();
  for (const Control* c = control.Parent(); c && !shown.Empty(); c = c->Parent())
    shown = shown.Intersect(c->Position());
  return shown;
}

}  // namespace

void AccessModel::Rebuild(Control* root) {
  controls_.clear();
  index_.clear();
  if (root)
    Collect(root);
}

void AccessModel::Collect(Control* control) {
  if (control->AccessibleRole() != AccessRole::kNone) {
    index_.emplace(control, Count());
    controls_.push_back(control);
  }
  if (auto* container = dynamic_cast<Container*>(control)) {
    for (const auto& child : container->Children())
      Collect(child.get());
  }
  if (auto* layout = dynamic_cast<VerticalLayout*>(control)) {
    if (ScrollBar* bar = layout->VerticalScrollBar())
      Collect(bar);
  }
}

void AccessModel::Settle() const {
  // Places and visibility as the next paint will show them: a page selected a moment ago has
  // not been laid out yet.
  window_.LayoutIfNeeded();
}

AccessNode AccessModel::WindowNode() const {
  Settle();
  AccessNode node;
  node.role = window_role_;
  node.name = window_name_;
  const Control* root = window_.Root();
  node.rect = root ? root->Position() : Rect{};
  if (!window_.IsShown())
    node.states |= access_state::kInvisible;
  if (FocusedIndex() < 0)
    node.states |= access_state::kFocused;
  return node;
}

Control* AccessModel::At(int index) const {
  if (index < 0 || index >= Count())
    return nullptr;
  return controls_[static_cast<std::size_t>(index)];
}

unsigned AccessModel::StatesOf(const Control& control) const {
  unsigned states = 0;
  const bool shown = control.IsVisibleInTree() && !control.Position().Empty();
  // A text with no words has nothing to read: as good as hidden to a screen reader.
  const bool empty_text =
      control.AccessibleRole() == AccessRole::kStaticText && control.AccessibleName().empty();
  if (!shown || empty_text) {
    states |= access_state::kInvisible;
  } else if (ShownPart(control).Empty()) {
    states |= access_state::kOffscreen;
  }
  if (!control.IsEnabled())
    states |= access_state::kUnavailable;
  if (control.IsTabStop())
    states |= access_state::kFocusable;
  if (window_.Focused() == &control && CanTakeFocus(control))
    states |= access_state::kFocused;
  return states;
}

AccessNode AccessModel::Node(int index) const {
  Settle();
  AccessNode node;
  const Control* control = At(index);
  if (!control)
    return node;
  node.role = control->AccessibleRole();
  node.name = control->AccessibleName();
  node.value = control->AccessibleValue();
  node.states = StatesOf(*control);
  node.rect = control->Position();
  return node;
}

int AccessModel::IndexOf(const Control* control) const {
  const auto it = index_.find(control);
  return it == index_.end() ? -1 : it->second;
}

int AccessModel::FocusedIndex() const {
  Settle();
  const Control* focused = window_.Focused();
  return focused && CanTakeFocus(*focused) ? IndexOf(focused) : -1;
}

int AccessModel::IndexAt(Point p) const {
  Settle();
  // Later controls are drawn over earlier ones.
  for (int i = Count() - 1; i >= 0; --i) {
    const Control& c = *controls_[static_cast<std::size_t>(i)];
    if ((StatesOf(c) & (access_state::kInvisible | access_state::kOffscreen)) == 0 &&
        ShownPart(c).Contains(p))
      return i;
  }
  return -1;
}

void AccessModel::ForEachIndexIn(const Control& control, const std::function<void(int)>& fn) const {
  for (int i = 0; i < Count(); ++i) {
    for (const Control* c = controls_[static_cast<std::size_t>(i)]; c; c = c->Parent()) {
      if (c == &control) {
        fn(i);
        break;
      }
    }
  }
}

bool AccessModel::Press(int index) {
  Control* control = At(index);
  if (!control)
    return false;
  if (auto* button = dynamic_cast<Button*>(control)) {
    if (!button->IsEnabled() || !button->IsVisibleInTree())
      return false;
    // After the system's call has returned: the click's handler may open windows or close this
    // one.
    window_.Post([button] { button->Press(); });
    return true;
  }
  return Focus(index);
}

bool AccessModel::Focus(int index) {
  Control* control = At(index);
  if (!control || !CanTakeFocus(*control))
    return false;
  window_.SetFocus(control);
  return true;
}

}  // namespace toolkit

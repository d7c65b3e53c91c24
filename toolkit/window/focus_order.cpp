// The keyboard focus order: tab stops in reading order.
#include "toolkit/window/focus_order.h"

#include <algorithm>

#include "toolkit/controls/container.h"

namespace toolkit {
namespace {

// Gathers the controls of a tree that can take the focus and sorts them by position, so that Tab
// has a sequence to step through. NextInFocusOrder builds the list anew through FocusOrder on each
// call, so controls hidden, moved or disabled since the last key press are accounted for.
// Positions are read as they stand, so the tree has to be laid out first.
void Collect(Control* c, std::vector<Control*>& out) {
  if (CanTakeFocus(*c))
    out.push_back(c);
  if (auto* container = dynamic_cast<Container*>(c)) {
    for (const auto& child : container->Children())
      Collect(child.get(), out);
  }
}

void SortInReadingOrder(std::vector<Control*>& controls) {
  auto top_then_left = [](const Control* a, const Control* b) {
    const Rect& ra = a->Position();
    const Rect& rb = b->Position();
    return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
  };
  std::stable_sort(controls.begin(), controls.end(), top_then_left);
  for (std::size_t first = 0; first < controls.size();) {
    const int line_bottom = controls[first]->Position().bottom;
    std::size_t end = first + 1;
    while (end < controls.size()) {
      const Rect& r = controls[end]->Position();
      // The line keeps the bottom of its first control, however tall the later ones are. If the
      // first spans 0 to 20, one at 8 to 24 has its middle at 16 and joins, while one at 12 to 32
      // has it at 22 and opens the next line.
      if (r.top + r.Height() / 2 >= line_bottom)
        break;
      ++end;
    }
    std::stable_sort(
        controls.begin() + static_cast<std::ptrdiff_t>(first),
        controls.begin() + static_cast<std::ptrdiff_t>(end),
        [](const Control* a, const Control* b) { return a->Position().left < b->Position().left; });
    first = end;
  }
}

}  // namespace

bool CanTakeFocus(const Control& c) {
  return c.IsTabStop() && c.IsEnabled() && c.IsVisibleInTree() && !c.Position().Empty();
}

std::vector<Control*> FocusOrder(Control* root) {
  std::vector<Control*> order;
  if (root)
    Collect(root, order);
  SortInReadingOrder(order);
  return order;
}

Control* NextInFocusOrder(Control* root, const Control* from, bool backward) {
  const std::vector<Control*> order = FocusOrder(root);
  if (order.empty())
    return nullptr;
  const auto at = std::find(order.begin(), order.end(), from);
  if (at == order.end())
    return backward ? order.back() : order.front();
  const std::size_t index = static_cast<std::size_t>(at - order.begin());
  // Adding the size before subtracting keeps the unsigned index from wrapping below zero: with
  // three controls, index 0 gives (0 + 3 - 1) % 3 = 2, the last.
  if (backward)
    return order[(index + order.size() - 1) % order.size()];
  return order[(index + 1) % order.size()];
}

}  // namespace toolkit

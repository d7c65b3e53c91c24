// Pages over one another, one shown at a time.
#include "toolkit/controls/tab_layout.h"

#include "toolkit/controls/control_host.h"

namespace toolkit {

const AttributeTable& TabLayout::Attributes() const {
  static const AttributeTable table(
      &Container::Attributes(),
      {{"selectedid", &IntAttribute<TabLayout, &TabLayout::SetInitialSelection>}});
  return table;
}

void TabLayout::SetInitialSelection(int index) {
  selected_ = index;
  NeedLayout();
}

bool TabLayout::SelectItem(int index) {
  if (index < 0 || index >= Count())
    return false;
  int old = selected_;
  selected_ = index;
  NeedLayout();
  Invalidate();
  if (Host() && old != index)
    Host()->SendNotify(*this, "selectchanged", index);
  return true;
}

void TabLayout::LayoutChildren(const Rect& inner) {
  for (int i = 0; i < Count(); ++i) {
    Control* child = At(i);
    // Only the selected page is visible; SetVisible changes nothing after the first layout.
    child->SetVisible(i == selected_);
    if (i != selected_)
      continue;
    PlaceFilling(*child, inner);
  }
}

}  // namespace toolkit

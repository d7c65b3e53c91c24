// Pages over one another: every child takes the whole inner area and only the selected one is
// shown. Selecting a page sends "selectchanged" with the new index.
#pragma once

#include "toolkit/controls/container.h"

namespace toolkit {

class TabLayout : public Container {
 public:
  std::string_view Kind() const override { return "TabLayout"; }
  const AttributeTable& Attributes() const override;

  int CurrentSel() const { return selected_; }
  // Shows page index and hides the others; false (nothing changes) for an index out of range.
  bool SelectItem(int index);
  void SetInitialSelection(int index);

 protected:
  void LayoutChildren(const Rect& inner) override;

 private:
  int selected_ = 0;
};

}  // namespace toolkit

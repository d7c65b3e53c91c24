// A control that holds children. The plain Container stacks every child over its whole inner
// area; the box layouts and the tab layout refine how children are placed.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/controls/control.h"

namespace toolkit {

class Container : public Control {
 public:
  std::string_view Kind() const override { return "Container"; }
  const AttributeTable& Attributes() const override;

  void Add(std::unique_ptr<Control> child);
  int Count() const { return static_cast<int>(children_.size()); }
  // nullptr for an index out of range.
  Control* At(int index) const;
  const std::vector<std::unique_ptr<Control>>& Children() const { return children_; }

  const Rect& Inset() const { return inset_; }
  void SetInset(const Rect& inset);
  int ChildPadding() const { return child_padding_; }
  void SetChildPadding(int padding);

  void SetPos(const Rect& r) override;
  void SetHost(ControlHost* host) override;
  void Paint(Canvas& canvas) override;
  Control* FindAt(Point p) override;

 protected:
  // Places the children inside inner (the rectangle less the inset).
  virtual void LayoutChildren(const Rect& inner);
  // Places a float child by its pos relative to this container's top-left corner; a fixed width
  // or height overrides the size that pos gives.
  void PlaceFloat(Control& child);
  // Places a child that fills `inner`: a floating one by its pos, any other one inside its
  // padding, cut to its fixed width and height.
  void PlaceFilling(Control& child, const Rect& inner);
  // The rectangle children are clipped to when painted.
  virtual Rect ChildClip() const { return rect_; }
  virtual void PaintChildren(Canvas& canvas);

 private:
  std::vector<std::unique_ptr<Control>> children_;
  Rect inset_;
  int child_padding_ = 0;
};

// Finds a control by name (exact, case-sensitive) in a tree; nullptr when none has it.
Control* FindControlByName(Control* root, std::string_view name);

}  // namespace toolkit

// A control that holds children.
#include "toolkit/controls/container.h"

namespace toolkit {

const AttributeTable& Container::Attributes() const {
  static const AttributeTable table(
      &Control::Attributes(),
      {
          {"inset", &RectAttribute<Container, &Container::SetInset>},
          {"childpadding", &IntAttribute<Container, &Container::SetChildPadding>},
      });
  return table;
}

// Takes ownership; child must not be null. A child that is itself a container hands the host down
// to its own children through SetHost.
void Container::Add(std::unique_ptr<Control> child) {
  child->SetParent(this);
  child->SetHost(Host());
  children_.push_back(std::move(child));
  NeedLayout();
}

Control* Container::At(int index) const {
  if (index < 0 || index >= Count())
    return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

void Container::SetInset(const Rect& inset) {
  inset_ = inset;
  NeedLayout();
}

void Container::SetChildPadding(int padding) {
  child_padding_ = padding;
  NeedLayout();
}

// rect_ must be set before the children are laid out, because PlaceFloat measures from it and
// derived layouts read it too.
void Container::SetPos(const Rect& r) {
  rect_ = r;
  LayoutChildren(r.Deflate(inset_));
}

void Container::SetHost(ControlHost* host) {
  Control::SetHost(host);
  for (auto& child : children_)
    child->SetHost(host);
}

void Container::LayoutChildren(const Rect& inner) {
  for (auto& child : children_) {
    if (!child->IsVisible())
      continue;
    PlaceFilling(*child, inner);
  }
}

// The top-left corner stays put and a fixed size moves the right or bottom edge. With inner from 0
// to 100, side paddings of 10 and a fixed width of 40, the child runs from 10 to 50.
void Container::PlaceFilling(Control& child, const Rect& inner) {
  if (child.IsFloat()) {
    PlaceFloat(child);
    return;
  }
  Rect r = inner.Deflate(child.Padding());
  if (child.FixedWidth() > 0)
    r.right = r.left + child.FixedWidth();
  if (child.FixedHeight() > 0)
    r.bottom = r.top + child.FixedHeight();
  child.SetPos(r);
}

// A pos of 10,10,60,30 in a container at 100,50 gives 110,60,160,80; a fixed width of 80 then
// moves the right edge to 190. The inset plays no part.
void Container::PlaceFloat(Control& child) {
  const Rect& pos = child.FloatPos();
  Rect r = pos.Offset(rect_.left, rect_.top);
  if (child.FixedWidth() > 0)
    r.right = r.left + child.FixedWidth();
  if (child.FixedHeight() > 0)
    r.bottom = r.top + child.FixedHeight();
  child.SetPos(r);
}

void Container::Paint(Canvas& canvas) {
  if (rect_.Empty())
    return;
  canvas.PushClip(rect_);
  PaintBackground(canvas);
  PaintStatusImage(canvas);
  PaintText(canvas);
  // Children cover the container's background, picture and text, but its border is drawn over
  // them.
  PaintChildren(canvas);
  PaintBorder(canvas);
  canvas.PopClip();
}

void Container::PaintChildren(Canvas& canvas) {
  Rect clip = ChildClip();
  canvas.PushClip(clip);
  for (auto& child : children_) {
    // Children scrolled out of view (a long document list) cost nothing.
    if (child->IsVisible() && !child->Position().Intersect(clip).Empty())
      child->Paint(canvas);
  }
  canvas.PopClip();
}

// Children are asked even when this container ignores the mouse; that setting only decides whether
// it answers for itself. Points outside ChildClip skip the children, so one that is scrolled out
// of view cannot be hit.
Control* Container::FindAt(Point p) {
  if (!IsVisible() || !rect_.Contains(p))
    return nullptr;
  if (ChildClip().Contains(p)) {
    // Later children are painted on top, so they are hit first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      if (Control* hit = (*it)->FindAt(p))
        return hit;
    }
  }
  return IsMouseEnabled() ? this : nullptr;
}

// Searches depth first, each control before its children, so the first match in that order wins
// when names repeat. An empty name finds nothing, rather than the first control without a name.
Control* FindControlByName(Control* root, std::string_view name) {
  if (!root || name.empty())
    return nullptr;
  if (root->Name() == name)
    return root;
  if (auto* container = dynamic_cast<Container*>(root)) {
    for (const auto& child : container->Children()) {
      if (Control* found = FindControlByName(child.get(), name))
        return found;
    }
  }
  return nullptr;
}

}  // namespace toolkit

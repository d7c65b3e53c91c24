// Vertical and horizontal box layouts: children follow each other along the axis; a child with a
// fixed size along the axis keeps it, the others share what is left equally. A vertical layout can
// scroll (vscrollbar) and can have a drag strip at its bottom edge (sepheight).
#pragma once

#include <memory>

#include "toolkit/controls/container.h"
#include "toolkit/controls/scroll_bar.h"

namespace toolkit {

class HorizontalLayout : public Container {
 public:
  std::string_view Kind() const override { return "HorizontalLayout"; }

 protected:
  void LayoutChildren(const Rect& inner) override;
};

class VerticalLayout : public Container {
 public:
  VerticalLayout();
  ~VerticalLayout() override;
  std::string_view Kind() const override { return "VerticalLayout"; }
  const AttributeTable& Attributes() const override;

  // Turns the vertical scroll bar on or off (it shows only while the content is taller).
  void EnableScrollBar(bool enable);
  ScrollBar* VerticalScrollBar() const { return scroll_bar_.get(); }
  int ScrollPos() const { return scroll_pos_; }
  // Scrolls to pos, clamped to the scrollable range.
  void SetScrollPos(int pos);
  int ScrollRange() const { return scroll_range_; }
  void SetSepHeight(int height) { sep_height_ = height < 0 ? 0 : height; }

  void SetHost(ControlHost* host) override;
  Control* FindAt(Point p) override;
  bool OnWheel(const MouseEvent& e) override;
  void OnMouseDown(const MouseEvent& e) override;
  void OnMouseMove(const MouseEvent& e) override;
  void OnMouseUp(const MouseEvent& e) override;
  void OnMouseLeave() override;

 protected:
  void LayoutChildren(const Rect& inner) override;
  Rect ChildClip() const override { return clip_; }
  void PaintChildren(Canvas& canvas) override;

 private:
  bool InSepStrip(Point p) const;

  std::unique_ptr<ScrollBar> scroll_bar_;
  int scroll_pos_ = 0;
  int scroll_range_ = 0;
  Rect clip_;
  int sep_height_ = 0;
  bool sep_dragging_ = false;
  int sep_start_y_ = 0;
  int sep_start_height_ = 0;
};

}  // namespace toolkit

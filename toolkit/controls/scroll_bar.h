// The vertical scroll bar of a scrolling VerticalLayout: an up button, a down button, a track and
// a thumb whose length shows the visible share of the content. Its look comes from the
// "VScrollBar" defaults (width, showbutton1/2 and the part images).
#pragma once

#include "toolkit/controls/control.h"

namespace toolkit {

class VerticalLayout;

class ScrollBar : public Control {
 public:
  enum Part { kNone, kButton1, kButton2, kThumb, kTrack };
  enum State { kNormal, kHot, kPushed, kDisabled, kStateCount };

  ScrollBar();
  std::string_view Kind() const override { return "VScrollBar"; }
  const AttributeTable& Attributes() const override;

  void SetShowButton1(bool show) { show_button1_ = show; }
  void SetShowButton2(bool show) { show_button2_ = show; }
  void SetLineSize(int size) { line_size_ = size > 0 ? size : 1; }
  void SetPartImage(Part part, State state, const ImageDescription& image);
  void SetTrackImage(State state, const ImageDescription& image);
  void SetGripImage(State state, const ImageDescription& image);

  // Called by the owning layout when it lays out.
  void SetScrollInfo(int content, int view);
  // Set by the owning layout; a change is announced as the bar's value.
  void SetScrollPosValue(int pos);
  Rect PartRect(Part part) const;
  // The scrolled share in per cent ("0%" at the top, "100%" at the bottom), and the position in
  // pixels within the scrollable range.
  AccessValue AccessibleValue() const override;

  bool BlocksCaptionDrag() const override { return true; }
  void OnMouseDown(const MouseEvent& e) override;
  void OnMouseMove(const MouseEvent& e) override;
  void OnMouseUp(const MouseEvent& e) override;
  void OnMouseLeave() override;

 protected:
  AccessRole KindAccessibleRole() const override { return AccessRole::kScrollBar; }
  void PaintStatusImage(Canvas& canvas) override;

 private:
  VerticalLayout* Owner() const;
  Part PartAt(Point p) const;
  State StateOf(Part part) const;

  bool show_button1_ = true;
  bool show_button2_ = true;
  int line_size_ = 8;
  int content_ = 0;
  int view_ = 0;
  int pos_ = 0;
  Part hot_ = kNone;
  Part pushed_ = kNone;
  int drag_start_y_ = 0;
  int drag_start_pos_ = 0;
  ImageDescription images_[3][kStateCount];  // button1, button2, thumb
  ImageDescription track_[kStateCount];
  ImageDescription grip_[kStateCount];
};

}  // namespace toolkit

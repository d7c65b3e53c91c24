// The vertical scroll bar of a scrolling VerticalLayout.
#include "toolkit/controls/scroll_bar.h"

#include <algorithm>
#include <string>

#include "toolkit/controls/box_layout.h"
#include "toolkit/controls/control_host.h"

namespace toolkit {
namespace {

// Lower limit for the thumb's height, so that it can still be grabbed in a very long list.
// PartRect still cuts it to a shorter track.
constexpr int kMinThumb = 8;

// The part and state are template arguments, so each attribute gets its own plain function for the
// table. A malformed description returns false and leaves the earlier image in place.
template <ScrollBar::Part P, ScrollBar::State S>
bool PartImage(Control& c, std::string_view v) {
  auto image = ParseImageDescription(v);
  if (!image)
    return false;
  static_cast<ScrollBar&>(c).SetPartImage(P, S, *image);
  return true;
}

template <ScrollBar::State S>
bool TrackImage(Control& c, std::string_view v) {
  auto image = ParseImageDescription(v);
  if (!image)
    return false;
  static_cast<ScrollBar&>(c).SetTrackImage(S, *image);
  return true;
}

template <ScrollBar::State S>
bool GripImage(Control& c, std::string_view v) {
  auto image = ParseImageDescription(v);
  if (!image)
    return false;
  static_cast<ScrollBar&>(c).SetGripImage(S, *image);
  return true;
}

}  // namespace

// The width also sets the height of both buttons, since PartRect makes them square.
ScrollBar::ScrollBar() {
  SetFixedWidth(16);
}

const AttributeTable& ScrollBar::Attributes() const {
  using S = ScrollBar;
  static const AttributeTable table(&Control::Attributes(),
                                    {
                                        {"showbutton1", &BoolAttribute<S, &S::SetShowButton1>},
                                        {"showbutton2", &BoolAttribute<S, &S::SetShowButton2>},
                                        {"linesize", &IntAttribute<S, &S::SetLineSize>},
                                        {"button1normalimage", &PartImage<kButton1, kNormal>},
                                        {"button1hotimage", &PartImage<kButton1, kHot>},
                                        {"button1pushedimage", &PartImage<kButton1, kPushed>},
                                        {"button1disabledimage", &PartImage<kButton1, kDisabled>},
                                        {"button2normalimage", &PartImage<kButton2, kNormal>},
                                        {"button2hotimage", &PartImage<kButton2, kHot>},
                                        {"button2pushedimage", &PartImage<kButton2, kPushed>},
                                        {"button2disabledimage", &PartImage<kButton2, kDisabled>},
                                        {"thumbnormalimage", &PartImage<kThumb, kNormal>},
                                        {"thumbhotimage", &PartImage<kThumb, kHot>},
                                        {"thumbpushedimage", &PartImage<kThumb, kPushed>},
                                        {"thumbdisabledimage", &PartImage<kThumb, kDisabled>},
                                        {"bknormalimage", &TrackImage<kNormal>},
                                        {"bkhotimage", &TrackImage<kHot>},
                                        {"bkpushedimage", &TrackImage<kPushed>},
                                        {"bkdisabledimage", &TrackImage<kDisabled>},
                                        {"railnormalimage", &GripImage<kNormal>},
                                        {"railhotimage", &GripImage<kHot>},
                                        {"railpushedimage", &GripImage<kPushed>},
                                        {"raildisabledimage", &GripImage<kDisabled>},
                                    });
  return table;
}

// images_ holds the two buttons and the thumb, indexed from kButton1, so those three must stay
// consecutive in Part. Other parts are ignored; the track has its own setter.
void ScrollBar::SetPartImage(Part part, State state, const ImageDescription& image) {
  if (part >= kButton1 && part <= kThumb)
    images_[part - kButton1][state] = image;
}
void ScrollBar::SetTrackImage(State state, const ImageDescription& image) {
  track_[state] = image;
}
void ScrollBar::SetGripImage(State state, const ImageDescription& image) {
  grip_[state] = image;
}

void ScrollBar::SetScrollInfo(int content, int view) {
  content_ = content;
  view_ = view;
}

// Records the position for painting and accessibility and does not scroll. The mouse handlers
// scroll through the owner's SetScrollPos instead.
void ScrollBar::SetScrollPosValue(int pos) {
  if (pos == pos_)
    return;
  pos_ = pos;
  NotifyAccess(AccessEvent::kValue);
}

// The position is clamped because it may lie outside the range after the content shrinks. Content
// 500, view 100 and position 100 give a maximum of 400 and "25%"; content that fits gives "0%".
AccessValue ScrollBar::AccessibleValue() const {
  AccessValue v;
  v.ranged = true;
  v.maximum = std::max(0, content_ - view_);
  v.current = std::clamp<double>(pos_, 0, v.maximum);
  v.text = std::to_string(v.maximum > 0 ? static_cast<int>(v.current * 100 / v.maximum) : 0) + "%";
  return v;
}

// Gives nullptr when there is no parent or it is another kind of container, so callers must check
// the result.
VerticalLayout* ScrollBar::Owner() const {
  return dynamic_cast<VerticalLayout*>(Parent());
}

// Works out the geometry afresh from the bar's rectangle and scroll figures, so painting, hit
// testing and dragging agree. The track is what the shown buttons leave free.
Rect ScrollBar::PartRect(Part part) const {
  int button = rect_.Width();
  Rect track = rect_;
  if (show_button1_)
    track.top += button;
  if (show_button2_)
    track.bottom -= button;
  switch (part) {
    case kButton1:
      return show_button1_ ? Rect{rect_.left, rect_.top, rect_.right, rect_.top + button} : Rect{};
    case kButton2:
      return show_button2_ ? Rect{rect_.left, rect_.bottom - button, rect_.right, rect_.bottom}
                           : Rect{};
    case kTrack:
      return track;
    case kThumb: {
      int length = track.Height();
      // Content that fits has no thumb. This also makes range below greater than zero, so the
      // division by it is valid.
      if (content_ <= view_ || content_ <= 0 || length <= 0)
        return Rect{};
      // The thumb takes the share of the track that the view takes of the content: track 200, view
      // 200 and content 800 give 50. Content 20000 would give 2, which is raised to 8.
      int thumb =
          std::max(kMinThumb, static_cast<int>(static_cast<long long>(length) * view_ / content_));
      thumb = std::min(thumb, length);
      int range = content_ - view_;
      // Scales over the track less the thumb, so the thumb touches the bottom exactly at the last
      // position. With track 200, thumb 50, range 600 and position 300, it starts 75 below the top
      // of the track.
      int top = track.top + static_cast<int>(static_cast<long long>(length - thumb) * pos_ / range);
      return {track.left, top, track.right, top + thumb};
    }
    case kNone:
      break;
  }
  return Rect{};
}

// The thumb is tested before the track because it lies inside the track's rectangle.
ScrollBar::Part ScrollBar::PartAt(Point p) const {
  for (Part part : {kButton1, kButton2, kThumb, kTrack}) {
    if (PartRect(part).Contains(p))
      return part;
  }
  return kNone;
}

// Disabled wins over pushed, and pushed over hot, so a pressed part keeps its pushed look when the
// pointer moves off it.
ScrollBar::State ScrollBar::StateOf(Part part) const {
  if (!IsEnabled())
    return kDisabled;
  if (pushed_ == part)
    return kPushed;
  if (hot_ == part)
    return kHot;
  return kNormal;
}

void ScrollBar::PaintStatusImage(Canvas& canvas) {
  // A state without an image of its own uses the normal one.
  auto pick = [](const ImageDescription* images, State state) -> const ImageDescription& {
    return images[state].Empty() ? images[kNormal] : images[state];
  };
  const ImageDescription& track = pick(track_, StateOf(kTrack));
  if (!track.Empty())
    canvas.DrawImage(track, PartRect(kTrack));
  for (Part part : {kButton1, kButton2, kThumb}) {
    Rect r = PartRect(part);
    if (r.Empty())
      continue;
    const ImageDescription& image = pick(images_[part - kButton1], StateOf(part));
    if (!image.Empty()) {
      canvas.DrawImage(image, r);
    } else {
      // Buttons and thumb fall back to a flat colour, so the bar is usable without images. A track
      // without an image is left as the background.
      canvas.FillRect(r, part == kThumb ? 0xFFC0C0C0 : 0xFFE0E0E0);
    }
    if (part == kThumb) {
      const ImageDescription& grip = pick(grip_, StateOf(kThumb));
      if (!grip.Empty())
        canvas.DrawImage(grip, r);
    }
  }
}

void ScrollBar::OnMouseDown(const MouseEvent& e) {
  VerticalLayout* owner = Owner();
  if (!owner || !IsEnabled())
    return;
  // Stored before the switch because OnMouseMove uses it, with the two start values below, to
  // carry on a thumb drag.
  pushed_ = PartAt(e.pos);
  drag_start_y_ = e.pos.y;
  drag_start_pos_ = owner->ScrollPos();
  if (Host())
    Host()->SetCapture(this);
  switch (pushed_) {
    case kButton1:
      owner->SetScrollPos(owner->ScrollPos() - line_size_);
      break;
    case kButton2:
      owner->SetScrollPos(owner->ScrollPos() + line_size_);
      break;
    case kTrack:
      // A press on the track scrolls by one view height towards the pointer: up when it is above
      // the thumb, otherwise down.
      owner->SetScrollPos(owner->ScrollPos() + (e.pos.y < PartRect(kThumb).top ? -view_ : view_));
      break;
    case kThumb:
    case kNone:
      break;
  }
  Invalidate();
}

void ScrollBar::OnMouseMove(const MouseEvent& e) {
  VerticalLayout* owner = Owner();
  if (pushed_ == kThumb && owner) {
    Rect track = PartRect(kTrack);
    int thumb = PartRect(kThumb).Height();
    // Pixels the thumb can move. It is zero when the thumb fills the track, and then the drag is
    // ignored rather than dividing by zero.
    int travel = track.Height() - thumb;
    if (travel > 0) {
      // In 64 bits and clamped to the range: a long list and a far drag overflow an int.
      long long delta = static_cast<long long>(e.pos.y - drag_start_y_) * (content_ - view_);
      // Counted from where the drag began, not from the last move, so rounding does not add up.
      // With travel 150 and a range of 600, a drag of 30 pixels moves 120 from the start position.
      long long pos = drag_start_pos_ + delta / travel;
      owner->SetScrollPos(static_cast<int>(std::clamp<long long>(pos, 0, owner->ScrollRange())));
    }
    // The hot part is not updated during a thumb drag.
    return;
  }
  Part hot = PartAt(e.pos);
  if (hot != hot_) {
    hot_ = hot;
    Invalidate();
  }
}

void ScrollBar::OnMouseUp(const MouseEvent&) {
  pushed_ = kNone;
  Invalidate();
}

// pushed_ is left alone, so a thumb drag goes on while the pointer is outside the bar, until
// OnMouseUp clears it.
void ScrollBar::OnMouseLeave() {
  hot_ = kNone;
  Invalidate();
}

}  // namespace toolkit

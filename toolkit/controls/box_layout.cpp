// Vertical and horizontal box layouts.
#include "toolkit/controls/box_layout.h"

#include <algorithm>

#include "toolkit/controls/control_host.h"

namespace toolkit {
namespace {

// Pixels scrolled per wheel notch.
constexpr int kWheelStep = 48;

// Sums along an axis run in 64 bits and are cut back into this range, so no number of
// children can overflow a coordinate.
constexpr long long kCoordinateLimit = 1 << 28;

// The limit, 268435456, is far enough below the int maximum to leave headroom for adding a size to
// a cut coordinate.
int Cut(long long v) {
  return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

// The space the fixed parts take along the axis, and how many children stretch.
struct AxisNeeds {
  long long fixed = 0;
  int stretching = 0;
};

// Adds up what is taken before any stretching. A child's padding counts as fixed even when the
// child stretches, and a size of 0 means stretching. Hidden and floating children take nothing,
// not even a gap. Distribute must skip the same children, or its positions would not match these
// sums.
AxisNeeds MeasureAxis(const Container& box, bool vertical) {
  AxisNeeds needs;
  int flowing = 0;
  for (const auto& child : box.Children()) {
    if (!child->IsVisible() || child->IsFloat())
      continue;
    ++flowing;
    const Rect& pad = child->Padding();
    needs.fixed += vertical ? pad.top + pad.bottom : pad.left + pad.right;
    int size = vertical ? child->FixedHeight() : child->FixedWidth();
    if (size > 0) {
      needs.fixed += size;
    } else {
      ++needs.stretching;
    }
  }
  // n children have n - 1 gaps; the test keeps an empty box from getting a negative one.
  if (flowing > 1)
    needs.fixed += static_cast<long long>(box.ChildPadding()) * (flowing - 1);
  return needs;
}

// Places the flowing children of box along one axis inside inner, shifted back by offset.
void Distribute(Container& box, const Rect& inner, bool vertical, int offset) {
  AxisNeeds needs = MeasureAxis(box, vertical);
  int extent = vertical ? inner.Height() : inner.Width();
  // When the fixed parts exceed the extent this is 0: stretching children shrink to nothing, while
  // fixed ones keep their size and run past the edge.
  int remaining = Cut(std::max(0LL, extent - needs.fixed));
  // With 100 pixels left for three stretching children, share is 33 and the sizes become 33, 33
  // and 34.
  int share = needs.stretching > 0 ? remaining / needs.stretching : 0;
  int stretch_seen = 0;
  // Subtracting the offset moves the content up or left as the scroll position grows. The cursor
  // stays in 64 bits and is cut only when a rectangle is made from it.
  long long cursor = static_cast<long long>(vertical ? inner.top : inner.left) - offset;
  for (const auto& child : box.Children()) {
    if (!child->IsVisible() || child->IsFloat())
      continue;
    const Rect& pad = child->Padding();
    int along = vertical ? child->FixedHeight() : child->FixedWidth();
    if (along <= 0) {
      ++stretch_seen;
      // The last stretching child takes the pixels that equal shares leave over.
      along = stretch_seen == needs.stretching ? remaining - share * (needs.stretching - 1) : share;
    }
    Rect r;
    if (vertical) {
      cursor += pad.top;
      // Across the axis there is no sharing: a fixed width wins, otherwise the child fills the
      // inner width less its padding.
      int width =
          child->FixedWidth() > 0 ? child->FixedWidth() : inner.Width() - pad.left - pad.right;
      r = RectAt(inner.left + pad.left, Cut(cursor), width, along);
      cursor += static_cast<long long>(along) + pad.bottom + box.ChildPadding();
    } else {
      cursor += pad.left;
      int height =
          child->FixedHeight() > 0 ? child->FixedHeight() : inner.Height() - pad.top - pad.bottom;
      r = RectAt(Cut(cursor), inner.top + pad.top, along, height);
      cursor += static_cast<long long>(along) + pad.right + box.ChildPadding();
    }
    child->SetPos(r);
  }
}

// The cast holds because this setter is listed only in VerticalLayout's table, which SetAttribute
// reaches through the virtual Attributes().
bool SetVScrollText(Control& c, std::string_view v) {
  auto enable = ParseBool(v);
  if (!enable)
    return false;
  static_cast<VerticalLayout&>(c).EnableScrollBar(*enable);
  return true;
}

bool SetSepHeightText(Control& c, std::string_view v) {
  auto height = ParseInt(v);
  if (!height)
    return false;
  static_cast<VerticalLayout&>(c).SetSepHeight(*height);
  return true;
}

}  // namespace

void HorizontalLayout::LayoutChildren(const Rect& inner) {
  Distribute(*this, inner, false, 0);
  // Distribute skips floating children, so they are placed here from their own pos.
  for (const auto& child : Children()) {
    if (child->IsVisible() && child->IsFloat())
      PlaceFloat(*child);
  }
}

VerticalLayout::VerticalLayout() = default;
VerticalLayout::~VerticalLayout() = default;

const AttributeTable& VerticalLayout::Attributes() const {
  static const AttributeTable table(&Container::Attributes(), {
                                                                  {"vscrollbar", &SetVScrollText},
                                                                  {"sepheight", &SetSepHeightText},
                                                              });
  return table;
}

// The bar is held apart from the children, so its parent and host are set by hand here. Enabling
// it again keeps the present bar and position; disabling drops the bar and returns the content to
// the top.
void VerticalLayout::EnableScrollBar(bool enable) {
  if (enable && !scroll_bar_) {
    scroll_bar_ = std::make_unique<ScrollBar>();
    scroll_bar_->SetParent(this);
    scroll_bar_->SetHost(Host());
  } else if (!enable) {
    scroll_bar_.reset();
    scroll_pos_ = 0;
  }
  NeedLayout();
}

void VerticalLayout::SetHost(ControlHost* host) {
  // The base class passes the host on to the children only, and the bar is not one of them.
  Container::SetHost(host);
  if (scroll_bar_)
    scroll_bar_->SetHost(host);
}

// The range is the one found by the last layout, so before the first layout every position is
// clamped to 0. Calling SetPos with the unchanged rectangle reruns LayoutChildren, which moves the
// children and the bar.
void VerticalLayout::SetScrollPos(int pos) {
  pos = std::clamp(pos, 0, scroll_range_);
  if (pos == scroll_pos_)
    return;
  scroll_pos_ = pos;
  SetPos(rect_);
  Invalidate();
}

// Measures first, because the bar's visibility decides how wide the area for the children is. Then
// it settles the range and position, and only after that places the children with that position as
// the offset.
void VerticalLayout::LayoutChildren(const Rect& inner) {
  Rect area = inner;
  scroll_range_ = 0;
  if (scroll_bar_) {
    // Only the fixed parts count as content; stretching children never cause scrolling by
    // themselves.
    int content = Cut(MeasureAxis(*this, true).fixed);
    bool show = content > inner.Height();
    scroll_bar_->SetVisible(show);
    if (show) {
      int width = scroll_bar_->FixedWidth() > 0 ? scroll_bar_->FixedWidth() : 16;
      area.right = std::max(area.left, area.right - width);
      // With 500 pixels of content in a height of 300 the range is 200, so at the end of the range
      // the last content pixel sits on the bottom edge.
      scroll_range_ = content - inner.Height();
      scroll_bar_->SetPos({area.right, inner.top, inner.right, inner.bottom});
    }
    scroll_bar_->SetScrollInfo(content, inner.Height());
  }
  // Content that shrank or a box that grew can leave the old position beyond the new range; a
  // position of 250 becomes 200 when the range is 200. Without a bar the range is 0, and so is the
  // position.
  scroll_pos_ = std::clamp(scroll_pos_, 0, scroll_range_);
  if (scroll_bar_)
    scroll_bar_->SetScrollPosValue(scroll_pos_);
  // Leaves out the bar's column, so children are neither painted nor hit beneath it.
  clip_ = area;
  Distribute(*this, area, true, scroll_pos_);
  // Floating children are placed relative to the box itself, so they do not move with the scroll
  // position.
  for (const auto& child : Children()) {
    if (child->IsVisible() && child->IsFloat())
      PlaceFloat(*child);
  }
}

void VerticalLayout::PaintChildren(Canvas& canvas) {
  Container::PaintChildren(canvas);
  // Painted after the base class has removed the child clip, since the bar lies outside that clip.
  if (scroll_bar_ && scroll_bar_->IsVisible())
    scroll_bar_->Paint(canvas);
}

bool VerticalLayout::InSepStrip(Point p) const {
  return sep_height_ > 0 && rect_.Contains(p) && p.y >= rect_.bottom - sep_height_;
}

// The order decides who gets the mouse where areas overlap: the drag strip, then the bar, then the
// children. The strip runs across the whole width, so it also covers the lower end of the bar.
Control* VerticalLayout::FindAt(Point p) {
  if (!IsVisible() || !rect_.Contains(p))
    return nullptr;
  if (InSepStrip(p))
    return this;
  if (scroll_bar_ && scroll_bar_->IsVisible()) {
    if (Control* hit = scroll_bar_->FindAt(p))
      return hit;
  }
  return Container::FindAt(p);
}

// Returns false when there is nothing to scroll, but true at either end of the range. Positive
// notches scroll up, hence the minus: two notches lower the position by 96.
bool VerticalLayout::OnWheel(const MouseEvent& e) {
  if (!scroll_bar_ || scroll_range_ == 0)
    return false;
  SetScrollPos(scroll_pos_ - e.wheel * kWheelStep);
  return true;
}

void VerticalLayout::OnMouseDown(const MouseEvent& e) {
  if (!InSepStrip(e.pos))
    return;
  // The starting point and height are stored so that each move is worked out from them and
  // rounding or clamping cannot add up.
  sep_dragging_ = true;
  sep_start_y_ = e.pos.y;
  sep_start_height_ = rect_.Height();
  if (Host())
    Host()->SetCapture(this);
}

void VerticalLayout::OnMouseMove(const MouseEvent& e) {
  if (Host() && (sep_dragging_ || InSepStrip(e.pos)))
    Host()->SetCursor(CursorKind::kSizeNS);
  // A drag from y 300 to y 340 on a box 200 high gives 240. The lower bound keeps the strip itself
  // reachable, and keeps the height from reaching 0, which would make the box stretch.
  if (sep_dragging_)
    SetFixedHeight(std::max(sep_height_, sep_start_height_ + e.pos.y - sep_start_y_));
}

void VerticalLayout::OnMouseUp(const MouseEvent&) {
  sep_dragging_ = false;
}

void VerticalLayout::OnMouseLeave() {
  // During a drag the pointer may leave the box, and the resize cursor must stay.
  if (Host() && !sep_dragging_)
    Host()->SetCursor(CursorKind::kArrow);
}

}  // namespace toolkit

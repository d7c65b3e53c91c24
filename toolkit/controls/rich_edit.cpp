// A single-line text field with caret, selection and clipboard.
#include "toolkit/controls/rich_edit.h"

#include <algorithm>
#include <vector>

#include "toolkit/base/utf8.h"
#include "toolkit/controls/control_host.h"

namespace toolkit {
namespace {

bool Ignored(Control&, std::string_view) {
  return true;
}

// Counts characters, not bytes, because the maxchar limit is in characters while the caret and
// selection are byte offsets.
std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i = NextCharBoundary(text, i))
    ++n;
  return n;
}

}  // namespace

RichEdit::RichEdit() {
  SetVAlign(VAlign::kCenter);
}

const AttributeTable& RichEdit::Attributes() const {
  static const AttributeTable table(
      &Label::Attributes(), {
                                {"inset", &RectAttribute<RichEdit, &RichEdit::SetInset>},
                                {"readonly", &BoolAttribute<RichEdit, &RichEdit::SetReadOnly>},
                                {"maxchar", &IntAttribute<RichEdit, &RichEdit::SetMaxChars>},
                                {"wantreturn", &BoolAttribute<RichEdit, &RichEdit::SetWantReturn>},
                                {"wantctrlreturn", &Ignored},
                                {"autohscroll", &Ignored},
                                {"autovscroll", &Ignored},
                                {"multiline", &Ignored},
                                {"rich", &Ignored},
                                {"vscrollbar", &Ignored},
                                {"hscrollbar", &Ignored},
                            });
  return table;
}

// Puts the caret at the end and works the scroll out afresh from 0. Unlike ReplaceSelection, this
// sends no "textchanged" notification.
void RichEdit::SetText(std::string text) {
  Label::SetText(CleanSingleLine(text));
  caret_ = anchor_ = Text().size();
  scroll_x_ = 0;
  KeepCaretVisible();
}

AccessValue RichEdit::AccessibleValue() const {
  AccessValue value;
  value.text = Text();
  return value;
}

void RichEdit::SetPos(const Rect& r) {
  // The sizes must be compared before Label::SetPos overwrites rect_. A plain move keeps the
  // scroll offset.
  bool resized = r.Width() != rect_.Width() || r.Height() != rect_.Height();
  Label::SetPos(r);
  if (resized)
    KeepCaretVisible();
}

void RichEdit::SetInset(const Rect& inset) {
  inset_ = inset;
  Invalidate();
}

Rect RichEdit::TextRect() const {
  return rect_.Deflate(inset_).Deflate(TextPadding());
}

// Offsets past the end are cut to the text size, which is itself a character boundary. Others are
// snapped by stepping to the next boundary and back: in a one-byte character followed by a
// two-byte one, offset 2 goes to 3 and then back to 1.
void RichEdit::SetSelection(std::size_t anchor, std::size_t caret) {
  anchor_ = std::min(anchor, Text().size());
  caret_ = std::min(caret, Text().size());
  // Never leave an offset inside a character.
  if (anchor_ < Text().size())
    anchor_ = PrevCharBoundary(Text(), NextCharBoundary(Text(), anchor_));
  if (caret_ < Text().size())
    caret_ = PrevCharBoundary(Text(), NextCharBoundary(Text(), caret_));
  KeepCaretVisible();
  Invalidate();
}

// The one path for typing, pasting, cutting and deleting; an empty input just removes the
// selection. The input is cleaned first, then cut to the room left under max_chars_, where 0 means
// no limit.
void RichEdit::ReplaceSelection(std::string_view input) {
  std::string clean = CleanSingleLine(input);
  std::string text = Text();
  std::size_t start = SelectionStart();
  std::size_t end = SelectionEnd();
  if (max_chars_ > 0) {
    // Room is the limit less the characters that stay after the selection is removed. With a limit
    // of 5 and "cd" selected in "abcd", 2 stay and 3 fit, so "wxyz" goes in as "wxy". The inner
    // min keeps the unsigned subtraction from wrapping when the text is already over the limit.
    std::size_t room =
        static_cast<std::size_t>(max_chars_) -
        std::min<std::size_t>(static_cast<std::size_t>(max_chars_),
                              CharCount(text) - CharCount(text.substr(start, end - start)));
    // Advances by whole characters, so the cut does not split a multi-byte one.
    std::size_t cut = 0;
    for (std::size_t n = 0; n < room && cut < clean.size(); ++n)
      cut = NextCharBoundary(clean, cut);
    clean.resize(cut);
  }
  text.replace(start, end - start, clean);
  // Calls the base setter because RichEdit::SetText would move the caret to the end of the text
  // and reset the scroll.
  Label::SetText(std::move(text));
  // Must come before TextChanged, which scrolls to caret_; the old offsets may lie past the end of
  // the new text.
  caret_ = anchor_ = start + clean.size();
  TextChanged();
}

// pos must be a character boundary within the text, as it is used unchecked. Extending leaves the
// anchor, so the selection grows or shrinks from its fixed end.
void RichEdit::MoveCaret(std::size_t pos, bool extend) {
  caret_ = pos;
  if (!extend)
    anchor_ = pos;
  KeepCaretVisible();
  Invalidate();
}

// The notification goes last, so the window's handler sees the new text, caret and scroll
// together.
void RichEdit::TextChanged() {
  KeepCaretVisible();
  Invalidate();
  if (Host())
    Host()->SendNotify(*this, "textchanged", 0);
}

bool RichEdit::OnKey(const KeyEvent& e) {
  // This refers to the control's own string, which ReplaceSelection changes, so each branch
  // returns after such a call without using it again.
  const std::string& text = Text();
  bool extend = e.mods.shift;
  switch (e.key) {
    case Key::kLeft:
      // Without Shift, an arrow key on a selection drops it and goes to its edge instead of moving
      // by a character.
      if (!extend && caret_ != anchor_) {
        MoveCaret(SelectionStart(), false);
      } else {
        MoveCaret(PrevCharBoundary(text, caret_), extend);
      }
      return true;
    case Key::kRight:
      if (!extend && caret_ != anchor_) {
        MoveCaret(SelectionEnd(), false);
      } else {
        MoveCaret(NextCharBoundary(text, caret_), extend);
      }
      return true;
    case Key::kHome:
      MoveCaret(0, extend);
      return true;
    case Key::kEnd:
      MoveCaret(text.size(), extend);
      return true;
    case Key::kBackspace:
      if (read_only_)
        return true;
      // With nothing selected, the previous character is selected and then removed like any
      // selection. At the start of the text the anchor does not move, so nothing is deleted and no
      // notification is sent.
      if (caret_ == anchor_)
        anchor_ = PrevCharBoundary(text, caret_);
      if (caret_ != anchor_)
        ReplaceSelection("");
      return true;
    case Key::kDelete:
      if (read_only_)
        return true;
      if (caret_ == anchor_)
        anchor_ = NextCharBoundary(text, caret_);
      if (caret_ != anchor_)
        ReplaceSelection("");
      return true;
    case Key::kReturn:
      // Return inserts nothing; the result only tells the caller whether the field keeps the key
      // for itself.
      return want_return_;
    default:
      break;
  }
  // Other Ctrl combinations return false here, before the typed text below is considered.
  if (e.mods.ctrl) {
    std::string selected = text.substr(SelectionStart(), SelectionEnd() - SelectionStart());
    switch (e.key) {
      case Key::kA:
        SetSelection(0, text.size());
        return true;
      case Key::kC:
        if (!selected.empty() && Host())
          Host()->SetClipboardText(selected);
        return true;
      case Key::kX:
        if (!selected.empty() && Host() && !read_only_) {
          Host()->SetClipboardText(selected);
          ReplaceSelection("");
        }
        return true;
      case Key::kV:
        if (Host() && !read_only_)
          ReplaceSelection(Host()->ClipboardText());
        return true;
      default:
        return false;
    }
  }
  if (!e.text.empty() && !read_only_) {
    ReplaceSelection(e.text);
    return true;
  }
  return false;
}

// Turns a window x into a byte offset for the caret. Without text measurement it falls back to the
// end of the text.
std::size_t RichEdit::OffsetAt(int x) {
  TextMetrics* metrics = Host() ? Host()->Metrics() : nullptr;
  const std::string& text = Text();
  if (!metrics)
    return text.size();
  FontSpec font = Host()->ResolveFont(Font());
  // Undoes the shift that PaintText applies: with the text area at 10 and a scroll of 30, a click
  // at 50 is 70 into the text.
  int target = x - TextRect().left + scroll_x_;
  // bounds[k] is the byte offset after k characters, so there is one entry more than there are
  // characters.
  std::vector<std::size_t> bounds{0};
  for (std::size_t i = 0; i < text.size();) {
    i = NextCharBoundary(text, i);
    bounds.push_back(i);
  }
  auto width_to = [&](std::size_t k) {
    return k == 0 ? 0 : metrics->TextWidth(font, std::string_view(text).substr(0, bounds[k]));
  };
  // The caret goes to the nearer edge of the character under x: before the first character k
  // whose middle lies right of x. Widths grow with the prefix, so k is found by bisection; a
  // long pasted text costs a few measurements per click, not one per character.
  std::size_t low = 1;
  // One past the last character, the answer when x lies right of every middle. With three
  // characters 10 wide and target 14, the middles are 5, 15 and 25, so the search ends at 2 and
  // returns bounds[1], after the first character. Empty text skips the loop and returns 0.
  std::size_t high = bounds.size();
  while (low < high) {
    std::size_t mid = low + (high - low) / 2;
    if (target < (width_to(mid - 1) + width_to(mid)) / 2) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return bounds[low - 1];
}

// Capture keeps the moves of a drag coming when the pointer leaves the field. A press with Shift
// extends from the existing anchor.
void RichEdit::OnMouseDown(const MouseEvent& e) {
  if (!IsEnabled() || e.button != 1)
    return;
  selecting_ = true;
  if (Host())
    Host()->SetCapture(this);
  MoveCaret(OffsetAt(e.pos.x), e.mods.shift);
}

void RichEdit::OnMouseMove(const MouseEvent& e) {
  if (Host())
    Host()->SetCursor(CursorKind::kIBeam);
  if (selecting_)
    MoveCaret(OffsetAt(e.pos.x), true);
}

void RichEdit::OnMouseUp(const MouseEvent&) {
  selecting_ = false;
}

// The selection offsets survive losing the focus; PaintText just stops drawing the highlight and
// the caret.
void RichEdit::OnFocus(bool focused) {
  focused_ = focused;
  Invalidate();
}

void RichEdit::KeepCaretVisible() {
  TextMetrics* metrics = Host() ? Host()->Metrics() : nullptr;
  if (!metrics)
    return;
  FontSpec font = Host()->ResolveFont(Font());
  int caret_x = metrics->TextWidth(font, std::string_view(Text()).substr(0, caret_));
  // One pixel is kept free for the caret, which is drawn one pixel wide after the last character.
  int width = std::max(1, TextRect().Width() - 1);
  if (caret_x - scroll_x_ > width)
    scroll_x_ = caret_x - width;
  if (caret_x < scroll_x_)
    scroll_x_ = caret_x;
  int total = metrics->TextWidth(font, Text());
  // Removes blank space at the right once the text gets shorter. With width 100 and scroll 200,
  // deleting down to a total of 150 with the caret at its end first sets the scroll to 150, and
  // this brings it back to 50.
  scroll_x_ = std::clamp(scroll_x_, 0, std::max(0, total - width));
}

void RichEdit::PaintText(Canvas& canvas) {
  Rect area = TextRect();
  TextStyle style = MakeTextStyle(CurrentTextColor());
  style.v_align = VAlign::kCenter;
  const std::string& text = Text();
  // Clips to the inset area, not to TextRect, so scrolled text may run into the text padding.
  // PopClip at the end must match it.
  canvas.PushClip(rect_.Deflate(inset_));
  int line = canvas.LineHeight(style.font);
  int top = area.top + (area.Height() - line) / 2;
  int origin = area.left - scroll_x_;
  if (focused_ && caret_ != anchor_) {
    int x1 = canvas.TextWidth(style.font, std::string_view(text).substr(0, SelectionStart()));
    int x2 = canvas.TextWidth(style.font, std::string_view(text).substr(0, SelectionEnd()));
    // Filled before the text is drawn, so that the highlight lies under the characters.
    canvas.FillRect({origin + x1, top, origin + x2, top + line}, 0x603399FF);
  }
  if (!text.empty()) {
    // The rectangle reaches far beyond the field so that the line is laid out whole; the clip
    // above does the cutting at the edge.
    canvas.DrawText({origin, area.top, std::max(area.right, origin + 100000), area.bottom}, text,
                    style);
  }
  if (focused_) {
    int x = origin + canvas.TextWidth(style.font, std::string_view(text).substr(0, caret_));
    canvas.FillRect({x, top, x + 1, top + line}, style.color | 0xFF000000);
  }
  canvas.PopClip();
}

}  // namespace toolkit

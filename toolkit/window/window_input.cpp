// Input dispatch of a toolkit window: pre-translation, default keys, hover, press and click,
// mouse capture and its loss, focus and its movement with Tab, caption dragging and the wheel.
#include "toolkit/window/window.h"

#include <limits>
#include <utility>

#include "toolkit/controls/container.h"
#include "toolkit/window/focus_order.h"

namespace toolkit {

// Routes the backend's mouse and key events to the controls. HostMouse and HostKey offer each
// event to PreTranslate, then bring the layout up to date, so that hit testing and focus movement
// use current positions. A left press either starts a caption drag or goes to the control under
// the pointer; until the release, a drag or a captured control takes the moves and hover stays as
// it was. HostCaptureLost ends both states when no release will come.
bool Window::InCaption(Point p) const {
  const Rect& c = layout_.window.caption;
  if (c.bottom <= c.top)
    return false;
  // The caption's right is a margin from the client's right edge, not a coordinate: with a width
  // of 400 and a right of 30, x may go up to 369.
  return p.x >= c.left && p.x < client_.width - c.right && p.y >= c.top && p.y < c.bottom;
}

void Window::UpdateHot(Control* hot) {
  if (hot == hot_)
    return;
  Control* old = hot_;
  hot_ = hot;
  if (old)
    old->OnMouseLeave();
  // Tests hot_ again rather than the argument, because a leave handler that destroys the window
  // resets it to nullptr.
  if (hot_)
    hot_->OnMouseEnter();
}

void Window::ApplyCursor() {
  if (native_ && cursor_ != shown_cursor_) {
    shown_cursor_ = cursor_;
    native_->SetCursor(cursor_);
  }
}

void Window::HostMouse(const MouseEvent& e) {
  InputEvent input;
  input.type = InputEvent::Type::kMouse;
  input.mouse = e;
  if (PreTranslate(input) || !layout_.root)
    return;
  LayoutIfNeeded();
  Control* target = layout_.root->FindAt(e.pos);
  switch (e.action) {
    case MouseAction::kMove: {
      if (dragging_ && drag_rescaled_) {
        drag_rescaled_ = false;
        drag_start_screen_ = e.screen;
        drag_start_rect_ = GetRect();
        return;
      }
      if (dragging_) {
        // Measured from where the drag began, not from the last move, so the window follows the
        // pointer without accumulating error.
        Rect r = drag_start_rect_.Offset(e.screen.x - drag_start_screen_.x,
                                         e.screen.y - drag_start_screen_.y);
        if (native_)
          native_->SetRect(r);
        return;
      }
      // Each move starts from the arrow; a control that wants another cursor sets it again in
      // OnMouseMove, before ApplyCursor passes on a change.
      cursor_ = CursorKind::kArrow;
      if (captured_) {
        captured_->OnMouseMove(e);
      } else {
        UpdateHot(target);
        if (hot_)
          hot_->OnMouseMove(e);
      }
      ApplyCursor();
      return;
    }
    case MouseAction::kDown: {
      if (e.button != 1)
        return;
      ShowFocus(false);
      SetFocus(target && target->WantsFocus() ? target : nullptr);
      if (InCaption(e.pos) && (!target || !target->BlocksCaptionDrag())) {
        dragging_ = true;
        drag_rescaled_ = false;
        drag_start_screen_ = e.screen;
        drag_start_rect_ = GetRect();
        return;
      }
      if (target && target->IsEnabled())
        target->OnMouseDown(e);
      return;
    }
    case MouseAction::kUp: {
      if (e.button != 1)
        return;
      if (dragging_) {
        dragging_ = false;
        return;
      }
      Control* captured = captured_;
      // Cleared before the handler runs, so that the hover held back during the capture can catch
      // up and nothing here touches the window after the click.
      captured_ = nullptr;
      UpdateHot(target);
      // Last: a click handler may destroy the window.
      if (captured)
        captured->OnMouseUp(e);
      return;
    }
    case MouseAction::kLeave:
      if (!captured_ && !dragging_)
        UpdateHot(nullptr);
      return;
    case MouseAction::kWheel:
      // The wheel climbs from the control under the pointer through its parents until an enabled
      // one reports it handled.
      for (Control* c = target; c; c = c->Parent()) {
        if (c->IsEnabled() && c->OnWheel(e))
          break;
      }
      return;
  }
}

void Window::HostCaptureLost() {
  dragging_ = false;
  if (Control* captured = std::exchange(captured_, nullptr)) {
    // Released where no control is: a pushed button goes back without clicking, a drag inside
    // a control ends where it was.
    MouseEvent e;
    e.action = MouseAction::kUp;
    e.pos = e.screen = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    // Last: a handler may destroy the window.
    captured->OnMouseUp(e);
  }
}

void Window::HostKey(const KeyEvent& e) {
  InputEvent input;
  input.type = InputEvent::Type::kKey;
  input.key = e;
  if (PreTranslate(input))
    return;
  LayoutIfNeeded();
  ShowFocus(true);
  if ((e.key == Key::kEscape || e.key == Key::kReturn) && OnDefaultKey(e.key))
    return;
  // Tab with Ctrl or Alt is not focus movement and goes on to the focused control as an ordinary
  // key.
  if (e.key == Key::kTab && !e.mods.ctrl && !e.mods.alt) {
    if (Control* next = NextInFocusOrder(layout_.root.get(), focused_, e.mods.shift))
      SetFocus(next);
    return;
  }
  if (focused_ && focused_->IsVisibleInTree() && focused_->IsEnabled())
    focused_->OnKey(e);
}

}  // namespace toolkit

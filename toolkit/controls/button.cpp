// A push button with per-state pictures and text colours.
#include "toolkit/controls/button.h"

#include "toolkit/controls/control_host.h"

namespace toolkit {
namespace {

// The state is a template argument, so each state gets its own plain function that fits the
// attribute table. A value that cannot be parsed returns false and leaves the present picture in
// place.
template <Button::State S>
bool ButtonImage(Control& c, std::string_view v) {
  auto image = ParseImageDescription(v);
  if (!image)
    return false;
  static_cast<Button&>(c).SetStateImage(S, *image);
  return true;
}

template <Button::State S>
bool ButtonColor(Control& c, std::string_view v) {
  auto color = ParseColor(v);
  if (!color)
    return false;
  static_cast<Button&>(c).SetStateTextColor(S, *color);
  return true;
}

}  // namespace

Button::Button() {
  SetHAlign(HAlign::kCenter);
}

const AttributeTable& Button::Attributes() const {
  static const AttributeTable table(&Label::Attributes(),
                                    {
                                        {"normalimage", &ButtonImage<kNormal>},
                                        {"hotimage", &ButtonImage<kHot>},
                                        {"pushedimage", &ButtonImage<kPushed>},
                                        {"disabledimage", &ButtonImage<kDisabled>},
                                        {"focusedimage", &ButtonImage<kFocused>},
                                        {"hottextcolor", &ButtonColor<kHot>},
                                        {"pushedtextcolor", &ButtonColor<kPushed>},
                                        {"disabledtextcolor", &ButtonColor<kDisabled>},
                                        {"focusedtextcolor", &ButtonColor<kFocused>},
                                    });
  return table;
}

void Button::SetStateImage(State state, const ImageDescription& image) {
  images_[state] = image;
  Invalidate();
}

// The disabled colour is also stored in the inherited disabled_text_color_, so the two hold the
// same value.
void Button::SetStateTextColor(State state, Color color) {
  text_colors_[state] = color;
  if (state == kDisabled)
    disabled_text_color_ = color;
  Invalidate();
}

// The order of the tests matters: disabled outranks everything, and a held button ignores hot_.
// Dragging off a held button therefore shows it as normal, and dragging back shows it as pushed.
Button::State Button::CurrentState() const {
  if (!IsEnabled())
    return kDisabled;
  if (held_)
    return held_inside_ ? kPushed : kNormal;
  if (hot_)
    return kHot;
  return kNormal;
}

// A pushed button without a picture of its own uses the hot one, then the normal one; other states
// go straight to normal. The result can be empty, which PaintStatusImage tests for.
const ImageDescription& Button::CurrentImage() const {
  State state = CurrentState();
  if (!images_[state].Empty())
    return images_[state];
  if (state == kPushed && !images_[kHot].Empty())
    return images_[kHot];
  return images_[kNormal];
}

// A colour of 0 means not set. Pushed borrows the hot colour if only that is set; the normal
// state, and states without a colour, use the label's TextColor().
Color Button::CurrentTextColor() const {
  State state = CurrentState();
  if (state == kPushed && text_colors_[kPushed] == 0 && text_colors_[kHot] != 0) {
    return text_colors_[kHot];
  }
  if (state != kNormal && text_colors_[state] != 0)
    return text_colors_[state];
  return TextColor();
}

void Button::PaintStatusImage(Canvas& canvas) {
  const ImageDescription& image = CurrentImage();
  if (!image.Empty())
    canvas.DrawImage(image, rect_);
}

bool Button::Press() {
  // A hidden ancestor is enough to stop the click, not just the button's own visibility.
  if (!IsEnabled() || !IsVisibleInTree() || !Host())
    return false;
  // Last: the handler may hide, disable or move this button, or destroy the window.
  Host()->SendNotify(*this, "click", 0);
  return true;
}

bool Button::OnKey(const KeyEvent& e) {
  // Space types " "; with Ctrl or Alt it is a command of its own.
  const bool space = e.text == " " && !e.mods.ctrl && !e.mods.alt;
  if (e.key != Key::kReturn && !space)
    return false;
  // The result of Press is ignored: Enter and Space count as handled even when the button is
  // disabled and sends nothing.
  Press();
  return true;
}

void Button::OnMouseEnter() {
  hot_ = true;
  Invalidate();
}

void Button::OnMouseLeave() {
  hot_ = false;
  Invalidate();
}

void Button::OnMouseDown(const MouseEvent& e) {
  if (!IsEnabled() || e.button != 1)
    return;
  held_ = true;
  held_inside_ = true;
  // Capture keeps the moves and the release coming when the pointer is dragged off the button,
  // which OnMouseMove and OnMouseUp depend on.
  if (Host())
    Host()->SetCapture(this);
  Invalidate();
}

void Button::OnMouseMove(const MouseEvent& e) {
  if (!held_)
    return;
  bool inside = rect_.Contains(e.pos);
  // Repaints only when the pointer crosses the edge. hot_ follows along, so the button shows the
  // right state once it is released.
  if (inside != held_inside_) {
    held_inside_ = inside;
    hot_ = inside;
    Invalidate();
  }
}

void Button::OnMouseUp(const MouseEvent& e) {
  if (!held_)
    return;
  // Tested before the held state is cleared, and that state is cleared before Press, so the
  // handler sees a button that is no longer pushed.
  bool inside = rect_.Contains(e.pos);
  held_ = false;
  held_inside_ = false;
  Invalidate();
  // Last: the handler may hide, disable or move this button, or destroy the window.
  if (inside)
    Press();
}

}  // namespace toolkit

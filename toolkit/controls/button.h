// A push button: a label with a picture and a text colour per state (normal, hot while the mouse
// is over it, pushed while it is held, disabled). A press and release over it sends "click", and
// so do Space and Enter while it has the keyboard focus.
#pragma once

#include "toolkit/controls/label.h"

namespace toolkit {

class Button : public Label {
 public:
  enum State { kNormal, kHot, kPushed, kDisabled, kFocused, kStateCount };

  Button();
  std::string_view Kind() const override { return "Button"; }
  const AttributeTable& Attributes() const override;

  void SetStateImage(State state, const ImageDescription& image);
  const ImageDescription& StateImage(State state) const { return images_[state]; }
  void SetStateTextColor(State state, Color color);
  // The state the button shows now.
  State CurrentState() const;
  // The picture drawn for the current state (falls back to hot, then normal).
  const ImageDescription& CurrentImage() const;

  // Sends "click" as a press and release of the mouse over it would; nothing while the button is
  // disabled or hidden. False when nothing was sent.
  bool Press();

  bool BlocksCaptionDrag() const override { return true; }
  bool IsTabStop() const override { return true; }
  bool OnKey(const KeyEvent& e) override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnMouseDown(const MouseEvent& e) override;
  void OnMouseMove(const MouseEvent& e) override;
  void OnMouseUp(const MouseEvent& e) override;

 protected:
  AccessRole KindAccessibleRole() const override { return AccessRole::kPushButton; }
  void PaintStatusImage(Canvas& canvas) override;
  Color CurrentTextColor() const override;

 private:
  ImageDescription images_[kStateCount];
  Color text_colors_[kStateCount] = {};
  bool hot_ = false;
  bool held_ = false;         // the button was pressed and the mouse is still down
  bool held_inside_ = false;  // ... and the mouse is over the button
};

}  // namespace toolkit

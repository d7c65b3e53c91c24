// Text controls. Label: one line, cut at its right edge. Text: the same, wrapped over as many
// lines as it needs. Both place their text by textpadding (negative values widen the text area)
// and align/valign.
#pragma once

#include "toolkit/controls/control.h"

namespace toolkit {

class Label : public Control {
 public:
  std::string_view Kind() const override { return "Label"; }
  const AttributeTable& Attributes() const override;

  Color TextColor() const { return text_color_; }
  void SetTextColor(Color color);
  void SetDisabledTextColor(Color color);
  const Rect& TextPadding() const { return text_padding_; }
  void SetTextPadding(const Rect& padding);
  void SetHAlign(HAlign align);
  void SetVAlign(VAlign align);
  void SetShowHtml(bool show) { show_html_ = show; }
  void SetWrap(bool wrap) { wrap_ = wrap; }
  HAlign GetHAlign() const { return h_align_; }
  VAlign GetVAlign() const { return v_align_; }

 protected:
  AccessRole KindAccessibleRole() const override { return AccessRole::kStaticText; }
  void PaintText(Canvas& canvas) override;
  // The colour for the control's current state.
  virtual Color CurrentTextColor() const;
  Color disabled_text_color_ = 0;

 private:
  Color text_color_ = 0xFF000000;
  Rect text_padding_;
  HAlign h_align_ = HAlign::kLeft;
  VAlign v_align_ = VAlign::kCenter;
  bool show_html_ = false;
  bool wrap_ = false;
};

class Text : public Label {
 public:
  Text();
  std::string_view Kind() const override { return "Text"; }
};

// Reads "left", "center", "right", "top", "vcenter", "bottom" (any combination, space or comma
// separated) into the label's alignment. False for another word.
bool SetAlignText(Label& label, std::string_view value);

}  // namespace toolkit

// A single-line text field: a caret, a selection, typing, Home/End, Backspace/Delete, the arrow
// keys (Shift extends the selection), Ctrl+A/C/X/V, and mouse placement of the caret. The text is
// UTF-8; pasted and typed text is cleaned of line breaks, control characters and invalid bytes.
#pragma once

#include <cstddef>

#include "toolkit/controls/label.h"

namespace toolkit {

class RichEdit : public Label {
 public:
  RichEdit();
  std::string_view Kind() const override { return "RichEdit"; }
  const AttributeTable& Attributes() const override;

  void SetText(std::string text) override;
  // Scrolls the text again for the new width: a text set while the field was hidden (no width)
  // must not stay scrolled to its end.
  void SetPos(const Rect& r) override;
  void SetInset(const Rect& inset);
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  void SetMaxChars(int max) { max_chars_ = max > 0 ? max : 0; }
  void SetWantReturn(bool want) { want_return_ = want; }

  std::size_t Caret() const { return caret_; }
  // Selection as [start, end) byte offsets; start == end when nothing is selected.
  std::size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  void SetSelection(std::size_t anchor, std::size_t caret);
  // Replaces the selection with text (cleaned), leaving the caret after it.
  void ReplaceSelection(std::string_view text);
  bool IsFocused() const { return focused_; }

  bool BlocksCaptionDrag() const override { return true; }
  bool WantsFocus() const override { return IsEnabled(); }
  bool IsTabStop() const override { return true; }
  void OnMouseDown(const MouseEvent& e) override;
  void OnMouseMove(const MouseEvent& e) override;
  void OnMouseUp(const MouseEvent& e) override;
  bool OnKey(const KeyEvent& e) override;
  void OnFocus(bool focused) override;

  // The text, as a screen reader reads the field's value.
  AccessValue AccessibleValue() const override;

 protected:
  AccessRole KindAccessibleRole() const override { return AccessRole::kEditableText; }
  void PaintText(Canvas& canvas) override;

 private:
  Rect TextRect() const;
  std::size_t OffsetAt(int x);
  void MoveCaret(std::size_t pos, bool extend);
  void KeepCaretVisible();
  void TextChanged();

  Rect inset_;
  bool read_only_ = false;
  bool want_return_ = false;
  int max_chars_ = 0;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  int scroll_x_ = 0;
  bool focused_ = false;
  bool selecting_ = false;
};

}  // namespace toolkit

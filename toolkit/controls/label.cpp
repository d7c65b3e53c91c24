// Text controls: Label (one line) and Text (wrapped).
#include "toolkit/controls/label.h"

#include "toolkit/controls/control_host.h"

namespace toolkit {
namespace {

// The cast holds because this setter is listed in Label's own table, which Progress and RichEdit
// chain to, so the control passed in is at least a Label.
bool AlignAttribute(Control& c, std::string_view v) {
  return SetAlignText(static_cast<Label&>(c), v);
}

// Takes one whole word, and "center" means the vertical middle here, whereas SetAlignText reads
// "center" as horizontal. An unknown word returns false and leaves the alignment as it was.
bool ValignAttribute(Control& c, std::string_view v) {
  auto& label = static_cast<Label&>(c);
  if (EqualsIgnoreCase(v, "top")) {
    label.SetVAlign(VAlign::kTop);
  } else if (EqualsIgnoreCase(v, "center") || EqualsIgnoreCase(v, "vcenter")) {
    label.SetVAlign(VAlign::kCenter);
  } else if (EqualsIgnoreCase(v, "bottom")) {
    label.SetVAlign(VAlign::kBottom);
  } else {
    return false;
  }
  return true;
}

bool Ignored(Control&, std::string_view) {
  return true;
}

}  // namespace

// Each word takes effect as soon as it is read, so a bad word does not undo the others:
// "left,foo,top" sets left and top and still returns false. When two words name the same axis the
// later one wins, and an empty value returns true.
bool SetAlignText(Label& label, std::string_view value) {
  bool ok = true;
  size_t i = 0;
  while (i < value.size()) {
    size_t end = value.find_first_of(" ,", i);
    if (end == std::string_view::npos)
      end = value.size();
    std::string_view word = value.substr(i, end - i);
    i = end + 1;
    // Two separators in a row, as in "left, top", give an empty word between them, which is not an
    // error.
    if (word.empty())
      continue;
    if (EqualsIgnoreCase(word, "left")) {
      label.SetHAlign(HAlign::kLeft);
    } else if (EqualsIgnoreCase(word, "center")) {
      label.SetHAlign(HAlign::kCenter);
    } else if (EqualsIgnoreCase(word, "right")) {
      label.SetHAlign(HAlign::kRight);
    } else if (EqualsIgnoreCase(word, "top")) {
      label.SetVAlign(VAlign::kTop);
    } else if (EqualsIgnoreCase(word, "vcenter")) {
      label.SetVAlign(VAlign::kCenter);
    } else if (EqualsIgnoreCase(word, "bottom")) {
      label.SetVAlign(VAlign::kBottom);
    } else {
      ok = false;
    }
  }
  return ok;
}

const AttributeTable& Label::Attributes() const {
  // Built once, on the first call, and shared by all labels. The first argument chains to the base
  // kind's table.
  static const AttributeTable table(
      &Control::Attributes(),
      {
          {"textcolor", &ColorAttribute<Label, &Label::SetTextColor>},
          {"disabledtextcolor", &ColorAttribute<Label, &Label::SetDisabledTextColor>},
          {"textpadding", &RectAttribute<Label, &Label::SetTextPadding>},
          {"align", &AlignAttribute},
          {"valign", &ValignAttribute},
          {"showhtml", &BoolAttribute<Label, &Label::SetShowHtml>},
          {"wordbreak", &BoolAttribute<Label, &Label::SetWrap>},
          {"endellipsis", &Ignored},
      });
  return table;
}

void Label::SetTextColor(Color color) {
  text_color_ = color;
  Invalidate();
}

void Label::SetDisabledTextColor(Color color) {
  disabled_text_color_ = color;
  Invalidate();
}

void Label::SetTextPadding(const Rect& padding) {
  text_padding_ = padding;
  Invalidate();
}

void Label::SetHAlign(HAlign align) {
  h_align_ = align;
  Invalidate();
}

void Label::SetVAlign(VAlign align) {
  v_align_ = align;
  Invalidate();
}

// A disabled colour of 0 means none was set, so a disabled label then keeps its normal colour.
Color Label::CurrentTextColor() const {
  if (!IsEnabled() && disabled_text_color_ != 0)
    return disabled_text_color_;
  return text_color_;
}

// The alignment and wrap fields are set after MakeTextStyle, so the label's own values replace
// whatever that call put there.
void Label::PaintText(Canvas& canvas) {
  if (Text().empty())
    return;
  TextStyle style = MakeTextStyle(CurrentTextColor());
  style.h_align = h_align_;
  style.v_align = v_align_;
  style.wrap = wrap_;
  canvas.DrawText(rect_.Deflate(text_padding_), Text(), style);
}

Text::Text() {
  SetWrap(true);
  SetVAlign(VAlign::kTop);
}

}  // namespace toolkit

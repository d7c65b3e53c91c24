// The base control: attributes, size rules, background, border and hit testing.
#include "toolkit/controls/control.h"

#include "toolkit/controls/container.h"
#include "toolkit/controls/control_host.h"

namespace toolkit {
namespace {

// A value that reads as a single number sets all four sides, so 2 gives 2,2,2,2; anything else
// must parse as four widths. On failure the old widths stay.
bool SetBorderSizeText(Control& c, std::string_view v) {
  if (auto all = ParseInt(v)) {
    c.SetBorderSize({*all, *all, *all, *all});
    return true;
  }
  auto r = ParseRect(v);
  if (!r)
    return false;
  c.SetBorderSize(*r);
  return true;
}

bool SetNameText(Control& c, std::string_view v) {
  c.SetName(std::string(v));
  return true;
}

bool SetTextText(Control& c, std::string_view v) {
  c.SetText(std::string(v));
  return true;
}

// Accepted and ignored: the toolkit does not use them, but layouts may carry them.
bool Ignored(Control&, std::string_view) {
  return true;
}

}  // namespace

const AttributeTable& Control::Attributes() const {
  // The root of the table chain, hence the null parent; derived classes pass their base's table to
  // their own. It is built once, on the first call, and shared by all controls.
  static const AttributeTable table(
      nullptr, {
                   {"name", &SetNameText},
                   {"text", &SetTextText},
                   {"tooltip", &Ignored},
                   {"visible", &BoolAttribute<Control, &Control::SetVisible>},
                   {"enabled", &BoolAttribute<Control, &Control::SetEnabled>},
                   {"mouse", &BoolAttribute<Control, &Control::SetMouseEnabled>},
                   {"float", &BoolAttribute<Control, &Control::SetFloat>},
                   {"pos", &RectAttribute<Control, &Control::SetFloatPos>},
                   {"width", &IntAttribute<Control, &Control::SetFixedWidth>},
                   {"height", &IntAttribute<Control, &Control::SetFixedHeight>},
                   {"padding", &RectAttribute<Control, &Control::SetPadding>},
                   {"bkcolor", &ColorAttribute<Control, &Control::SetBkColor>},
                   {"bkimage", &ImageAttribute<Control, &Control::SetBkImage>},
                   {"bordercolor", &ColorAttribute<Control, &Control::SetBorderColor>},
                   {"bordersize", &SetBorderSizeText},
                   {"font", &IntAttribute<Control, &Control::SetFont>},
               });
  return table;
}

// Attributes() is virtual, so the lookup starts in the table of the control's actual class. The
// result tells an unknown name apart from a known one whose value the setter refused.
SetAttributeResult Control::SetAttribute(std::string_view name, std::string_view value) {
  AttributeSetter setter = Attributes().Find(name);
  if (!setter)
    return SetAttributeResult::kUnknown;
  return setter(*this, value) ? SetAttributeResult::kOk : SetAttributeResult::kBadValue;
}

void Control::SetText(std::string text) {
  // The same text again causes neither a repaint nor an accessibility event.
  if (text == text_)
    return;
  text_ = std::move(text);
  Invalidate();
  // A text field's text is its value; another control's text is its name.
  NotifyAccess(AccessibleRole() == AccessRole::kEditableText ? AccessEvent::kValue
                                                             : AccessEvent::kName);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_)
    return;
  visible_ = visible;
  // A new layout rather than a repaint alone, because box layouts give hidden children no space
  // and their siblings have to move.
  NeedLayout();
  NotifyAccess(AccessEvent::kState);
}

// A control can be visible itself and still not be shown, so every ancestor is checked up to the
// root.
bool Control::IsVisibleInTree() const {
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->visible_)
      return false;
  }
  return true;
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  Invalidate();
  NotifyAccess(AccessEvent::kState);
}

// 0 stands for no fixed width, and negative values are turned into it. Layouts test for a size
// above 0 and otherwise stretch or fill.
void Control::SetFixedWidth(int width) {
  fixed_width_ = width < 0 ? 0 : width;
  NeedLayout();
}

void Control::SetFixedHeight(int height) {
  fixed_height_ = height < 0 ? 0 : height;
  NeedLayout();
}

void Control::SetPadding(const Rect& padding) {
  padding_ = padding;
  NeedLayout();
}

void Control::SetFloat(bool is_float) {
  float_ = is_float;
  NeedLayout();
}

// The position takes effect only while the control is floating; layouts ignore it otherwise.
void Control::SetFloatPos(const Rect& pos) {
  pos_ = pos;
  NeedLayout();
}

void Control::SetBkColor(Color color) {
  bk_color_ = color;
  Invalidate();
}

void Control::SetBkImage(const ImageDescription& image) {
  bk_image_ = image;
  Invalidate();
}

// The description is parsed in full before anything is stored, so a bad one leaves the current
// picture alone.
bool Control::SetBkImageText(std::string_view description) {
  auto image = ParseImageDescription(description);
  if (!image)
    return false;
  SetBkImage(*image);
  return true;
}

void Control::SetBorderColor(Color color) {
  border_color_ = color;
  Invalidate();
}

void Control::SetBorderSize(const Rect& widths) {
  border_size_ = widths;
  Invalidate();
}

void Control::SetFont(int id) {
  font_ = id;
  Invalidate();
}

// Each step paints over the one before, so the border ends up on top. The early return comes
// before PushClip, which keeps pushes and pops paired.
void Control::Paint(Canvas& canvas) {
  if (rect_.Empty())
    return;
  canvas.PushClip(rect_);
  PaintBackground(canvas);
  PaintStatusImage(canvas);
  PaintText(canvas);
  PaintBorder(canvas);
  canvas.PopClip();
}

void Control::PaintBackground(Canvas& canvas) {
  // The top eight bits are the alpha: 0x00FF0000 fills nothing, while 0xFFFF0000 fills the
  // rectangle. A picture is drawn over the colour, not instead of it.
  if ((bk_color_ >> 24) != 0)
    canvas.FillRect(rect_, bk_color_);
  if (!bk_image_.Empty())
    canvas.DrawImage(bk_image_, rect_);
}

void Control::PaintBorder(Canvas& canvas) {
  // All widths at 0, the default, mean no border.
  if (border_size_ != Rect{})
    canvas.DrawBorder(rect_, border_size_, border_color_);
}

TextStyle Control::MakeTextStyle(Color color) const {
  TextStyle style;
  // Font ids are resolved by the host, so a control outside a window gets a default FontSpec.
  style.font = host_ ? host_->ResolveFont(font_) : FontSpec{};
  style.color = color;
  return style;
}

// Enabled is not tested here: a disabled control is still found, and it has to ignore the press
// itself, as Button does in OnMouseDown.
Control* Control::FindAt(Point p) {
  if (!visible_ || !mouse_enabled_ || !rect_.Contains(p))
    return nullptr;
  return this;
}

// Does nothing without a host, so attributes can be set before the control joins a window. The
// area is the control's rectangle at the time of the call.
void Control::Invalidate() {
  if (host_)
    host_->Invalidate(rect_);
}

void Control::NeedLayout() {
  if (host_)
    host_->NeedLayout();
}

// A role set on the control itself outranks the one its class supplies; kNone means that none was
// set.
AccessRole Control::AccessibleRole() const {
  return access_role_ != AccessRole::kNone ? access_role_ : KindAccessibleRole();
}

// Falls back to the visible text, so a control needs its own accessible name only where the text
// does not serve.
const std::string& Control::AccessibleName() const {
  return access_name_.empty() ? text_ : access_name_;
}

void Control::SetAccessibleName(std::string name) {
  if (name == access_name_)
    return;
  access_name_ = std::move(name);
  NotifyAccess(AccessEvent::kName);
}

void Control::NotifyAccess(AccessEvent event) {
  if (host_)
    host_->AccessibleChanged(*this, event);
}

}  // namespace toolkit

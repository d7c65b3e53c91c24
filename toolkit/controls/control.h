// The base control: name, text, visibility, enabled state, size rules (fixed size, padding,
// float + pos), background colour and image, border; painting and input hooks that kinds refine.
// Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/access/access_node.h"
#include "toolkit/base/geometry.h"
#include "toolkit/base/input_events.h"
#include "toolkit/markup/attribute_table.h"
#include "toolkit/markup/image_description.h"
#include "toolkit/paint/canvas.h"

namespace toolkit {

class Container;
class ControlHost;

enum class SetAttributeResult { kOk, kUnknown, kBadValue };

class Control {
 public:
  Control() = default;
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The kind name as layouts write it ("Button").
  virtual std::string_view Kind() const { return "Control"; }
  // The attribute setters of this kind, base kinds included.
  virtual const AttributeTable& Attributes() const;
  SetAttributeResult SetAttribute(std::string_view name, std::string_view value);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Text() const { return text_; }
  virtual void SetText(std::string text);

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible itself and every container above it visible.
  bool IsVisibleInTree() const;
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsMouseEnabled() const { return mouse_enabled_; }
  void SetMouseEnabled(bool enabled) { mouse_enabled_ = enabled; }

  // Size rules.
  int FixedWidth() const { return fixed_width_; }
  int FixedHeight() const { return fixed_height_; }
  void SetFixedWidth(int width);
  void SetFixedHeight(int height);
  const Rect& Padding() const { return padding_; }
  void SetPadding(const Rect& padding);
  bool IsFloat() const { return float_; }
  void SetFloat(bool is_float);
  const Rect& FloatPos() const { return pos_; }
  void SetFloatPos(const Rect& pos);

  // Look.
  Color BkColor() const { return bk_color_; }
  void SetBkColor(Color color);
  const ImageDescription& BkImage() const { return bk_image_; }
  void SetBkImage(const ImageDescription& image);
  // Sets the background image from its text form; false when the description is malformed.
  bool SetBkImageText(std::string_view description);
  void SetBorderColor(Color color);
  void SetBorderSize(const Rect& widths);
  int Font() const { return font_; }
  void SetFont(int id);

  // The rectangle after layout, in window coordinates.
  const Rect& Position() const { return rect_; }
  // Places the control (and lays out its content).
  virtual void SetPos(const Rect& r) { rect_ = r; }

  Container* Parent() const { return parent_; }
  void SetParent(Container* parent) { parent_ = parent; }
  ControlHost* Host() const { return host_; }
  virtual void SetHost(ControlHost* host) { host_ = host; }

  virtual void Paint(Canvas& canvas);
  // The innermost visible control under p that takes the mouse, or nullptr.
  virtual Control* FindAt(Point p);
  // A press on this control inside the caption area acts on the control instead of dragging.
  virtual bool BlocksCaptionDrag() const { return false; }
  // A press of the mouse on this control gives it the keyboard focus.
  virtual bool WantsFocus() const { return false; }
  // Tab and Shift+Tab stop at this kind of control while it is enabled and shown.
  virtual bool IsTabStop() const { return false; }

  // Input, in window coordinates. Return true when handled.
  virtual void OnMouseEnter() {}
  virtual void OnMouseLeave() {}
  virtual void OnMouseDown(const MouseEvent&) {}
  virtual void OnMouseMove(const MouseEvent&) {}
  virtual void OnMouseUp(const MouseEvent&) {}
  virtual bool OnWheel(const MouseEvent&) { return false; }
  virtual bool OnKey(const KeyEvent&) { return false; }
  virtual void OnFocus(bool /*focused*/) {}

  void Invalidate();
  void NeedLayout();

  // --- what a screen reader is told (toolkit/access/) ---
  // The role: the one the program gave, else the kind's own (kNone: not presented).
  AccessRole AccessibleRole() const;
  void SetAccessibleRole(AccessRole role) { access_role_ = role; }
  // The name: the one the program gave (for a control that shows no text of its own), else the
  // text.
  const std::string& AccessibleName() const;
  void SetAccessibleName(std::string name);
  virtual AccessValue AccessibleValue() const { return {}; }

 protected:
  virtual AccessRole KindAccessibleRole() const { return AccessRole::kNone; }
  // Tells the window what changed, for the system's announcements.
  void NotifyAccess(AccessEvent event);

  virtual void PaintBackground(Canvas& canvas);
  virtual void PaintStatusImage(Canvas&) {}
  virtual void PaintText(Canvas&) {}
  virtual void PaintBorder(Canvas& canvas);
  TextStyle MakeTextStyle(Color color) const;

  Rect rect_;

 private:
  std::string name_;
  std::string text_;
  bool visible_ = true;
  bool enabled_ = true;
  bool mouse_enabled_ = true;
  bool float_ = false;
  int fixed_width_ = 0;
  int fixed_height_ = 0;
  Rect padding_;
  Rect pos_;
  Color bk_color_ = 0;
  ImageDescription bk_image_;
  Color border_color_ = 0;
  Rect border_size_;
  int font_ = -1;
  Container* parent_ = nullptr;
  ControlHost* host_ = nullptr;
  std::string access_name_;
  AccessRole access_role_ = AccessRole::kNone;
};

}  // namespace toolkit

// The accessibility model of one window: its controls that a screen reader should know (buttons,
// links, texts, the text field, the progress bar, scroll bars), each with a fixed index for the
// life of the control tree, read by the backends as the system asks, and the actions the system
// may take on them (press, focus).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/access/access_node.h"
#include "toolkit/controls/control.h"

namespace toolkit {

class Window;

class AccessModel {
 public:
  explicit AccessModel(Window& window) : window_(window) {}
  AccessModel(const AccessModel&) = delete;
  AccessModel& operator=(const AccessModel&) = delete;

  // Collects the presented controls under root in the order of the tree (scroll bars after the
  // content they scroll). Called when the window's control tree is built; nullptr: none.
  void Rebuild(Control* root);

  // The window itself: its role and name (SetWindowRole, SetWindowName), its client area, and
  // focused while none of its controls is.
  AccessNode WindowNode() const;
  void SetWindowName(std::string name) { window_name_ = std::move(name); }
  // Sets the name unless the window has one.
  void SetDefaultWindowName(std::string name) {
    if (window_name_.empty())
      window_name_ = std::move(name);
  }
  void SetWindowRole(AccessRole role) { window_role_ = role; }

  int Count() const { return static_cast<int>(controls_.size()); }
  // A node with the role kNone for an index out of range.
  AccessNode Node(int index) const;
  // -1 for a control that is not presented.
  int IndexOf(const Control* control) const;
  // -1 when no control has the focus.
  int FocusedIndex() const;
  // The presented control that shows at p (client coordinates), topmost first; -1 for none.
  int IndexAt(Point p) const;
  // Calls fn with the index of control and of every presented control under it.
  void ForEachIndexIn(const Control& control, const std::function<void(int)>& fn) const;

  // The system's actions. Press: a button is pressed as by a click, a text field takes the focus.
  // Focus: a control that can take the keyboard focus takes it. False when nothing happened.
  bool Press(int index);
  bool Focus(int index);

 private:
  void Settle() const;
  void Collect(Control* control);
  Control* At(int index) const;
  unsigned StatesOf(const Control& control) const;

  Window& window_;
  std::vector<Control*> controls_;
  std::unordered_map<const Control*, int> index_;
  std::string window_name_;
  AccessRole window_role_ = AccessRole::kWindow;
};

}  // namespace toolkit

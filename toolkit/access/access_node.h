// What a window tells the system's accessibility interface about itself and its controls, in
// neutral terms: a role, a name, states, a value and a place. The backends translate it into
// Microsoft Active Accessibility (Win32) and ATK (GTK), which screen readers read.
#pragma once

#include <string>

#include "toolkit/base/geometry.h"

namespace toolkit {

enum class AccessRole {
  kNone,  // not presented: layouts, plain areas, pictures
  kWindow,
  kDialog,
  kPushButton,
  kLink,
  kStaticText,
  kEditableText,
  kProgressBar,
  kScrollBar,
};

// States, as bits of AccessNode::states.
namespace access_state {
inline constexpr unsigned kFocusable = 1u << 0;
inline constexpr unsigned kFocused = 1u << 1;
inline constexpr unsigned kUnavailable = 1u << 2;  // disabled
inline constexpr unsigned kInvisible = 1u << 3;    // hidden, or nothing to show
inline constexpr unsigned kOffscreen = 1u << 4;    // shown, but scrolled out of its view
}  // namespace access_state

struct AccessValue {
  std::string text;  // as a screen reader says it ("42%", the field's text); empty: no value
  bool ranged = false;
  double current = 0;
  double minimum = 0;
  double maximum = 0;
};

struct AccessNode {
  AccessRole role = AccessRole::kNone;
  std::string name;  // UTF-8
  AccessValue value;
  unsigned states = 0;
  Rect rect;  // in the window's client coordinates (the toolkit's logical pixels)
};

// What changed, for the system's announcements.
enum class AccessEvent { kFocus, kName, kValue, kState };

// The name of the one action a button offers, in the language of the program's texts.
inline constexpr char kAccessPressAction[] = "Premi";

}  // namespace toolkit

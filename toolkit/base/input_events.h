// Input as the backends deliver it to a toolkit window, and as the window hands it to controls.
#pragma once

#include <string>

#include "toolkit/base/geometry.h"

namespace toolkit {

enum class Key {
  kNone,
  kEscape,
  kReturn,
  kBackspace,
  kDelete,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kTab,
  kA,  // letter keys used with Ctrl: select all, copy, paste, cut
  kC,
  kV,
  kX,
  kOther,
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct KeyEvent {
  Key key = Key::kNone;
  Modifiers mods;
  std::string text;  // UTF-8 text the key types, empty for keys that type nothing
};

enum class MouseAction { kMove, kDown, kUp, kLeave, kWheel };

struct MouseEvent {
  MouseAction action = MouseAction::kMove;
  Point pos;     // in window client coordinates
  Point screen;  // in screen coordinates (caption dragging follows these)
  int button = 1;
  int wheel = 0;  // notches; positive scrolls up
  Modifiers mods;
};

enum class CursorKind { kArrow, kIBeam, kHand, kSizeNS };

// An input event as one tagged value, for the pre-translation hook.
struct InputEvent {
  enum class Type { kMouse, kKey } type = Type::kMouse;
  MouseEvent mouse;
  KeyEvent key;
};

}  // namespace toolkit

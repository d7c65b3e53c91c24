// Virtual-key codes and modifier state.
#include "toolkit/backend/win32/key_map.h"

namespace toolkit::win32 {

// Translates Windows keyboard input into toolkit keys and modifiers, and decides which key-downs
// count as commands rather than typing. KeyOfVirtualKey and HeldModifiers supply the two values
// that IsCommandKey judges. Letter codes equal the capital's ASCII value, whatever Shift is doing.
Key KeyOfVirtualKey(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_ESCAPE:
      return Key::kEscape;
    case VK_RETURN:
      return Key::kReturn;
    case VK_BACK:
      return Key::kBackspace;
    case VK_DELETE:
      return Key::kDelete;
    case VK_LEFT:
      return Key::kLeft;
    case VK_RIGHT:
      return Key::kRight;
    case VK_UP:
      return Key::kUp;
    case VK_DOWN:
      return Key::kDown;
    case VK_HOME:
      return Key::kHome;
    case VK_END:
      return Key::kEnd;
    case VK_PRIOR:
      return Key::kPageUp;
    case VK_NEXT:
      return Key::kPageDown;
    case VK_TAB:
      return Key::kTab;
    case 'A':
      return Key::kA;
    case 'C':
      return Key::kC;
    case 'V':
      return Key::kV;
    case 'X':
      return Key::kX;
    default:
      return Key::kOther;
  }
}

Modifiers HeldModifiers() {
  Modifiers m;
  // The high bit means held down; the low bit is the toggle state and must be masked out.
  m.shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  m.ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  m.alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
  return m;
}

bool IsCommandKey(Key key, const Modifiers& mods) {
  // Shift never matters here: Ctrl+C and Shift+Tab are commands, while plain C, Ctrl+Alt+C and
  // Alt+Left are not.
  switch (key) {
    case Key::kNone:
    case Key::kOther:
      return false;
    case Key::kA:
    case Key::kC:
    case Key::kV:
    case Key::kX:
      // Ctrl+Alt is AltGr on many keyboards: it types a character.
      return mods.ctrl && !mods.alt;
    default:
      // Alt with these is the system's (menus, window switching).
      return !mods.alt;
  }
}

}  // namespace toolkit::win32

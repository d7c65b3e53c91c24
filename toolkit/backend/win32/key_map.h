// Keyboard input of the Windows message loop in the toolkit's terms.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

#include "toolkit/base/input_events.h"

namespace toolkit::win32 {

// The toolkit key of a virtual-key code; Key::kOther for keys the toolkit does not name.
Key KeyOfVirtualKey(WPARAM virtual_key);
// Shift, Ctrl and Alt as they are held now (for the message being handled).
Modifiers HeldModifiers();
// True when a key-down of `key` with `mods` goes to the toolkit as it is, before the system turns
// it into a typed character: navigation, editing and default keys, and Ctrl with a letter.
bool IsCommandKey(Key key, const Modifiers& mods);

}  // namespace toolkit::win32

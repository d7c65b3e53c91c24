// What screen readers call the setup program's windows and the controls that show no text of
// their own (picture-only buttons, the folder field), and which text buttons are links: the skin
// stays as it is, so the program says it, in the language of the skin's texts.
#pragma once

#include "toolkit/window/window.h"

// Gives the window, and its controls that the table names, their names and roles. Windows and
// controls the table does not name keep the toolkit's (the text, the kind's role).
void NameForScreenReaders(toolkit::Window& window);

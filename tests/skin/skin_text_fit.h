// Whether every text of the program's windows fits where its layout puts it, as a given text
// measurement measures it: the cairo/pango one on Linux, DirectWrite on Windows. Shared by both
// systems' tests, so the same windows are checked with each system's fonts.
#pragma once

#include <string>
#include <vector>

#include "toolkit/paint/canvas.h"

namespace skin_test {

// The texts that would be cut: a one-line text wider than its control's text area (the control
// less its text margins) or a font taller than it, or a wrapped text needing more lines than fit.
// Checks the nine layouts as the program shows them (the main window's pages at their heights,
// after the exit confirmation made font 0 13 pixels, with the texts the program puts into the
// status line), reading them from the skin archive that SkinStore holds. One line per cut text,
// naming the layout, the control, the text and the sizes.
std::vector<std::string> ClippedTexts(toolkit::TextMetrics& metrics);

}  // namespace skin_test

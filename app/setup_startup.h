// The start of the setup program, in its fixed order: the toolkit gets the program's resources,
// COM is initialised, the main window is created, given its icon, centred and shown, and the
// message loop runs until the main window is gone.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "toolkit/window/backend.h"

class MainFrame;

inline constexpr char kMainWindowTitle[] = "TessaronTransferSetup";
// The window icon in the program's resources: an .ico with the 48, 32 and 16 pixel images.
inline constexpr std::string_view kIconResourceType = "ICON";
inline constexpr int kIconResourceId = 140;

using BackendFactory = std::function<std::unique_ptr<toolkit::Backend>()>;
// Makes the main window with new (it deletes itself when its window is destroyed).
using MainFrameFactory = std::function<MainFrame*()>;

// Runs the setup program and returns the process's exit code: 0 after the main window is gone,
// and 0 at once, with no window, when COM cannot be initialised; 1 when there is no display
// (makeBackend gives nothing) or the main window cannot be created. newMainFrame: for benchmarks,
// which watch the window; empty makes the setup program's MainFrame.
int RunSetup(const BackendFactory& makeBackend, const MainFrameFactory& newMainFrame = {});

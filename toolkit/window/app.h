// Process-wide toolkit state: the backend the program chose, the message loop and the fatal
// layout error.
#pragma once

#include <string_view>

#include "toolkit/window/backend.h"

namespace toolkit {

// Chooses the backend; the program keeps it alive as long as any window exists.
void SetBackend(Backend* backend);
// nullptr before SetBackend.
Backend* CurrentBackend();

// Runs the message loop until PostQuit; returns its exit code (-1 without a backend).
int RunMessageLoop();
void PostQuit(int exit_code);

// The layout of a window cannot be found, read or parsed: shows the error box titled "Duilib"
// (headless backends print it to standard error) and ends the process with exit code 1.
[[noreturn]] void FatalLayoutError(std::string_view text);

}  // namespace toolkit

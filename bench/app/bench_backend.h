// The window backend of the setup program's benchmark build: GTK on Linux, Win32 on Windows.
#pragma once

#include <memory>

#include "toolkit/window/backend.h"

// nullptr when there is no display.
std::unique_ptr<toolkit::Backend> MakeBenchBackend(int& argc, char**& argv);

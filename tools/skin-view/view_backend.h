// The backend for the viewer's real window.
#pragma once

#include <memory>

#include "toolkit/window/backend.h"

// The display backend; nullptr when there is no display.
std::unique_ptr<toolkit::Backend> MakeDisplayBackend(int& argc, char**& argv);

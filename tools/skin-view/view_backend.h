// The viewer's backends: a real window on the display, and pictures and control trees without
// showing one.
#pragma once

#include <memory>
#include <string>

#include "toolkit/window/backend.h"
#include "toolkit/window/window.h"

// The display backend; nullptr when there is no display.
std::unique_ptr<toolkit::Backend> MakeDisplayBackend(int& argc, char**& argv);
// The backend for --png and --tree, which show no window, at `scale` device pixels per layout
// pixel where it can choose (0: the display's own); nullptr when it cannot be made.
std::unique_ptr<toolkit::Backend> MakeOffscreenBackend(double scale);
// Paints the window (made on the offscreen backend) into a PNG file. False when it cannot be
// written.
bool RenderPng(toolkit::Backend& backend, toolkit::Window& window, const std::string& path);

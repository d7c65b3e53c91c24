// The GTK 3 backend: one borderless GtkWindow per toolkit window, painted with cairo, GLib's main
// loop as the message loop.
#pragma once

#include <memory>

#include "toolkit/window/backend.h"

namespace toolkit::gtk {

// Opens the display (GTK reads and removes its own options from argc/argv). nullptr when there is
// no display.
std::unique_ptr<Backend> MakeGtkBackend(int& argc, char**& argv);

}  // namespace toolkit::gtk

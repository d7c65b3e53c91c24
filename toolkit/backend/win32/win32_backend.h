// The Win32 backend: one borderless popup window per toolkit window, painted with Direct2D and
// DirectWrite; the thread's message queue as the message loop.
#pragma once

#include <memory>

#include "toolkit/window/backend.h"

namespace toolkit::win32 {

// Works on the calling thread, which becomes the user-interface thread. nullptr when the system
// refuses the backend's own message window.
std::unique_ptr<Backend> MakeWin32Backend();

}  // namespace toolkit::win32

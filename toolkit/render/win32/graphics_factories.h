// The process-wide factories of Direct2D (drawing), DirectWrite (text) and WIC (pictures), made
// on first use on the user-interface thread and kept until the program exits. Direct2D's is
// released by the exit, and with it the Direct3D device once the windows' render targets are gone.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

namespace toolkit::win32 {

// Each is nullptr when the system lacks the component (the window then shows nothing drawn).
ID2D1Factory* D2DFactory();
IDWriteFactory* DWriteFactory();
// Initialises COM on the calling thread first when nothing did yet: WIC is a COM component.
IWICImagingFactory* WicFactory();

}  // namespace toolkit::win32

// The process-wide factories of Direct2D (drawing), DirectWrite (text) and WIC (pictures), made
// on first use on the user-interface thread. DirectWrite's and WIC's are kept until the process
// ends; Direct2D's is released with the backend and made again when something draws after it.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

namespace toolkit::win32 {

// Each is nullptr when the system lacks the component (the window then shows nothing drawn).
ID2D1Factory* D2DFactory();
IDWriteFactory* DWriteFactory();
// Initialises COM on the calling thread first when nothing did yet: WIC is a COM component.
IWICImagingFactory* WicFactory();
// Releases Direct2D's factory, and with it the Direct3D device once the last render target is
// gone: the device's worker thread then ends before the process does.
void ReleaseD2DFactory();

}  // namespace toolkit::win32

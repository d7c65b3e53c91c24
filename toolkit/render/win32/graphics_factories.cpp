// The Direct2D, DirectWrite and WIC factories. DirectWrite's and WIC's live until the process
// ends: releasing them during exit would race with the system's own unloading. Direct2D's goes
// with the backend (ReleaseD2DFactory): it holds the Direct3D device, and a device still alive at
// the process's exit has its worker thread stopped wherever it is, possibly inside the graphics
// driver with a lock held, and the exit then crashes or hangs.
#include "toolkit/render/win32/graphics_factories.h"

namespace toolkit::win32 {
namespace {

// Made and released on the user-interface thread only.
ID2D1Factory* d2dFactory = nullptr;

}  // namespace

ID2D1Factory* D2DFactory() {
  if (!d2dFactory) {
    void* made = nullptr;
    // Single-threaded: every window paints on the user-interface thread.
    if (SUCCEEDED(::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory),
                                      nullptr, &made))) {
      d2dFactory = static_cast<ID2D1Factory*>(made);
    }
  }
  return d2dFactory;
}

void ReleaseD2DFactory() {
  if (d2dFactory) {
    d2dFactory->Release();
    d2dFactory = nullptr;
  }
}

IDWriteFactory* DWriteFactory() {
  static IDWriteFactory* const factory = [] {
    IUnknown* made = nullptr;
    if (FAILED(
            ::DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), &made))) {
      return static_cast<IDWriteFactory*>(nullptr);
    }
    return static_cast<IDWriteFactory*>(made);
  }();
  return factory;
}

IWICImagingFactory* WicFactory() {
  static IWICImagingFactory* const factory = [] {
    void* made = nullptr;
    HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    __uuidof(IWICImagingFactory), &made);
    if (hr == CO_E_NOTINITIALIZED) {
      // A program that paints without having initialised COM (the skin viewer, tests): the
      // apartment stays for the life of the thread, like the factory.
      ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              __uuidof(IWICImagingFactory), &made);
    }
    return SUCCEEDED(hr) ? static_cast<IWICImagingFactory*>(made) : nullptr;
  }();
  return factory;
}

}  // namespace toolkit::win32

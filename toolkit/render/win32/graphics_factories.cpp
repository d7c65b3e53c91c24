// The Direct2D, DirectWrite and WIC factories. DirectWrite's and WIC's live until the system ends
// the process. Direct2D's is released by the program's exit, before the system ends the process:
// it holds the Direct3D device, and a device still alive then has its worker thread stopped
// wherever it is, possibly inside the graphics driver with a lock held, and the process's end
// then crashes or hangs.
#include "toolkit/render/win32/graphics_factories.h"

#include "toolkit/render/win32/com_ptr.h"

namespace toolkit::win32 {

ID2D1Factory* D2DFactory() {
  // Released with the program's other static objects, by exit(), while every thread still runs:
  // the device's worker finishes its queue and ends.
  static const ComPtr<ID2D1Factory> factory = [] {
    void* made = nullptr;
    // Single-threaded: every window paints on the user-interface thread.
    if (FAILED(::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory),
                                   nullptr, &made))) {
      made = nullptr;
    }
    return ComPtr<ID2D1Factory>(static_cast<ID2D1Factory*>(made));
  }();
  return factory.Get();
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

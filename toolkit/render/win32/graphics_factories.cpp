// The Direct2D, DirectWrite and WIC factories. They are never released: they live until the
// process ends, and releasing them during exit would race with the system's own unloading.
#include "toolkit/render/win32/graphics_factories.h"

namespace toolkit::win32 {

ID2D1Factory* D2DFactory() {
  static ID2D1Factory* const factory = [] {
    void* made = nullptr;
    // Single-threaded: every window paints on the user-interface thread.
    if (FAILED(::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory),
                                   nullptr, &made))) {
      return static_cast<ID2D1Factory*>(nullptr);
    }
    return static_cast<ID2D1Factory*>(made);
  }();
  return factory;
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

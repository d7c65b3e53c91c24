// COM for the win32 side of the seam: an interface pointer released when it goes, and COM
// initialised for the calling thread around a piece of work.
#pragma once

#include "platform/win32/windows_api.h"
// windows_api.h first: objbase.h needs windows.h.
#include <objbase.h>

namespace platform::win32 {

// Releases a COM interface when it goes.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (pointer_ != nullptr) {
      pointer_->Release();
    }
  }
  Interface* operator->() const { return pointer_; }
  Interface* Get() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // Where a call that hands out an interface puts it (the pointer held before is released).
  Interface** Out() {
    if (pointer_ != nullptr) {
      pointer_->Release();
      pointer_ = nullptr;
    }
    return &pointer_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

 private:
  Interface* pointer_ = nullptr;
};

// COM for the calling thread, whatever the initialisation answered (an already initialised
// thread answers S_FALSE and still needs the matching uninitialisation).
class ComScope {
 public:
  ComScope() : result_(::CoInitialize(nullptr)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) {
      ::CoUninitialize();
    }
  }

 private:
  HRESULT result_;
};

}  // namespace platform::win32

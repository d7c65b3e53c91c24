// An owning pointer to a COM interface: releases its reference when it goes, so every Direct2D,
// DirectWrite and WIC object is released on every path.
#pragma once

#include <utility>

namespace toolkit::win32 {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over one reference of p (as a creating call hands it out).
  explicit ComPtr(T* p) : p_(p) {}
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_)
      p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void Reset() {
    if (p_)
      std::exchange(p_, nullptr)->Release();
  }
  // For the out parameter of a creating call: releases what is held first.
  T** Put() {
    Reset();
    return &p_;
  }
  // As Put, typed void** for QueryInterface-style calls.
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

 private:
  T* p_ = nullptr;
};

}  // namespace toolkit::win32

// The Windows API for the win32 side of the seam: windows.h without the macros that would rename
// the seam's own functions (DeleteFile, CreateFile), wide paths from ANSI ones, and an owning
// handle.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef DeleteFile
#undef CreateFile

#include <string>
#include <string_view>
#include <utility>

namespace platform::win32 {

// The UTF-16 form of an ANSI path or name for the wide calls; whatever follows a NUL is not
// part of it, as for the narrow calls.
std::wstring Wide(std::string_view ansi);
// The ANSI form of a wide text (characters the code page lacks become "?").
std::string Ansi(std::wstring_view wide);

// A kernel handle closed when the object goes. Invalid is INVALID_HANDLE_VALUE or null.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset(std::exchange(other.handle_, nullptr));
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  bool IsValid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }
  HANDLE Release() { return std::exchange(handle_, nullptr); }
  void Reset(HANDLE handle = nullptr) {
    if (IsValid()) {
      ::CloseHandle(handle_);
    }
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// The handle behind an intptr_t slot of a seam class (-1: none) and back.
inline HANDLE ToHandle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}
inline std::intptr_t FromHandle(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

}  // namespace platform::win32

// The Win32 backend: message loop with the toolkit's pre-translation, hand-over of work through a
// private message, clipboard and the fatal error box.
#include "toolkit/backend/win32/win32_backend.h"

#include "toolkit/render/win32/windows_headers.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "toolkit/backend/win32/win32_window.h"
#include "toolkit/render/win32/dwrite_text.h"
#include "toolkit/render/win32/utf16.h"

namespace toolkit::win32 {
namespace {

constexpr wchar_t kWakeClass[] = L"TessaronToolkitWake";
// The private message that runs the handed-over work.
constexpr UINT kWakeMessage = WM_APP + 0x0217;

class Win32Backend : public Backend {
 public:
  Win32Backend() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32Backend::WakeProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kWakeClass;
    ::RegisterClassExW(&wc);
    // A message-only window: never shown, it only receives the wake-up message.
    wake_window_ = ::CreateWindowExW(0, kWakeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr);
    if (wake_window_)
      ::SetWindowLongPtrW(wake_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  ~Win32Backend() override {
    if (wake_window_) {
      ::SetWindowLongPtrW(wake_window_, GWLP_USERDATA, 0);
      ::DestroyWindow(wake_window_);
    }
  }

  bool Valid() const { return wake_window_ != nullptr; }

  std::unique_ptr<NativeWindow> CreateNativeWindow(WindowHost& host,
                                                   const NativeWindowParams& params) override {
    auto window = std::make_unique<Win32NativeWindow>(host, params);
    if (!window->Valid())
      return nullptr;
    return window;
  }

  // Tasks go into one queue; the first task after a drain posts the private message, whose
  // handling runs them all in the order of the calls. A post the system refuses (a full message
  // queue) is made up for by the message loop after the next message it handles.
  void Wake(std::function<void()> task) override {
    bool post = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
      if (!wake_posted_) {
        wake_posted_ = true;
        post = true;
      }
    }
    if (post && !::PostMessageW(wake_window_, kWakeMessage, 0, 0))
      wake_lost_.store(true);
  }

  int Run() override {
    MSG msg{};
    while (true) {
      const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0)
        return static_cast<int>(msg.wParam);
      if (got == -1)
        return 1;
      if (!Win32NativeWindow::PreTranslate(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
      if (wake_lost_.exchange(false))
        Drain();
    }
  }

  void Quit(int exit_code) override { ::PostQuitMessage(exit_code); }

  void ShowErrorBox(std::string_view title, std::string_view text) override {
    // Also on standard error, for whoever started the program from a console or a test.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    ::MessageBoxW(nullptr, Utf16(text).c_str(), Utf16(title).c_str(),
                  MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  }

  std::string ClipboardText() override {
    std::string text;
    if (!OpenClipboard())
      return text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
      if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
        const std::size_t limit = ::GlobalSize(data) / sizeof(wchar_t);
        std::size_t length = 0;
        while (length < limit && wide[length] != L'\0')
          ++length;
        text = Utf8(std::wstring_view(wide, length));
        ::GlobalUnlock(data);
      }
    }
    ::CloseClipboard();
    return text;
  }

  void SetClipboardText(const std::string& text) override {
    const std::wstring wide = Utf16(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
      return;
    if (void* target = ::GlobalLock(memory)) {
      std::memcpy(target, wide.c_str(), bytes);
      ::GlobalUnlock(memory);
    }
    if (OpenClipboard()) {
      ::EmptyClipboard();
      // The clipboard owns the memory once it took it.
      if (::SetClipboardData(CF_UNICODETEXT, memory))
        memory = nullptr;
      ::CloseClipboard();
    }
    if (memory)
      ::GlobalFree(memory);
  }

  TextMetrics& Metrics() override { return metrics_; }

 private:
  static LRESULT CALLBACK WakeProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<Win32Backend*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == kWakeMessage && self) {
      self->Drain();
      return 0;
    }
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }

  void Drain() {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(tasks_);
      wake_posted_ = false;
    }
    for (auto& task : batch)
      task();
  }

  // Another program may hold the clipboard for a moment: a few short tries.
  bool OpenClipboard() {
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (::OpenClipboard(wake_window_))
        return true;
      ::Sleep(10);
    }
    return false;
  }

  HWND wake_window_ = nullptr;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  bool wake_posted_ = false;
  std::atomic<bool> wake_lost_{false};
  DWriteTextMetrics metrics_;
};

}  // namespace

std::unique_ptr<Backend> MakeWin32Backend() {
  auto backend = std::make_unique<Win32Backend>();
  if (!backend->Valid())
    return nullptr;
  return backend;
}

}  // namespace toolkit::win32

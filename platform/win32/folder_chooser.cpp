// The shell's folder browser (SHBrowseForFolderW), opened without an owner window on a thread of
// its own, so the program's windows stay usable while it is open. The answer is left with the
// open browser's record and a message to a hidden window made on the user-interface thread
// hands it over there; should that message be lost (a post the system refuses), the next
// request hands it over first, so the browser is never taken for open when it is not.
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "platform/folder_chooser.h"
#include "platform/win32/folder_chooser_testing.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

constexpr wchar_t kReplyClass[] = L"TessaronFolderChoice";
constexpr UINT kReplyMessage = WM_APP + 0x0218;
// The display-name buffer of the browser, in wide characters.
constexpr std::size_t kDisplayNameChars = 4096;
// BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT
constexpr UINT kBrowseFlags = 0x0001 | 0x0004;

// The browser that is open (one at a time). The user-interface thread owns it; its thread
// writes the answer, then sets `answered` and touches it no more.
struct OpenBrowser {
  FolderChoice done;
  std::optional<std::u16string> answer;
  std::atomic<bool> answered{false};
  std::atomic<DWORD> thread{0};  // the browser's thread, whose window a second request brings up
};
OpenBrowser* g_open = nullptr;
HWND g_replyWindow = nullptr;
std::atomic<bool> g_loseReplies{false};

// On the user-interface thread: an answered browser's answer goes to its caller.
void HandOverAnswer() {
  if (g_open == nullptr || !g_open->answered.load(std::memory_order_acquire)) {
    return;
  }
  std::unique_ptr<OpenBrowser> open(std::exchange(g_open, nullptr));
  if (open->done) {
    open->done(std::move(open->answer));
  }
}

LRESULT CALLBACK ReplyProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kReplyMessage) {
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }
  HandOverAnswer();
  return 0;
}

// The hidden window on the user-interface thread that receives the browser's answer.
HWND ReplyWindow() {
  if (g_replyWindow == nullptr) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &ReplyProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kReplyClass;
    ::RegisterClassExW(&wc);
    g_replyWindow = ::CreateWindowExW(0, kReplyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
  }
  return g_replyWindow;
}

// The browser itself, on its own thread: COM in a single-threaded apartment, as the shell's
// dialogs need; the picked folder's path, or nothing when the user cancelled.
std::optional<std::u16string> Browse(const std::wstring& title) {
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::wstring displayName(kDisplayNameChars, L'\0');
  BROWSEINFOW info{};
  info.hwndOwner = nullptr;
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = displayName.data();
  info.lpszTitle = title.c_str();
  info.ulFlags = kBrowseFlags;
  std::optional<std::u16string> folder;
  if (PIDLIST_ABSOLUTE item = ::SHBrowseForFolderW(&info)) {
    if (::SHGetPathFromIDListW(item, displayName.data())) {
      const std::wstring path(displayName.c_str());
      folder = std::u16string(path.begin(), path.end());
    }
    ::CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) {
    ::CoUninitialize();
  }
  return folder;
}

BOOL CALLBACK BringForward(HWND hwnd, LPARAM) {
  if (::IsWindowVisible(hwnd)) {
    ::SetForegroundWindow(hwnd);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void ChooseFolder(const std::u16string& title, FolderChoice done) {
  HandOverAnswer();  // one whose message was lost
  if (g_open != nullptr) {
    ::EnumThreadWindows(g_open->thread.load(), &BringForward, 0);
    return;
  }
  HWND reply = ReplyWindow();
  if (reply == nullptr) {
    return;
  }
  auto* open = new OpenBrowser;
  open->done = std::move(done);
  g_open = open;
  std::thread browser([open, reply, title = std::wstring(title.begin(), title.end())] {
    open->thread.store(::GetCurrentThreadId());
    open->answer = Browse(title);
    open->answered.store(true, std::memory_order_release);
    // From here on `open` may be gone: the user-interface thread takes the answer whenever it
    // looks, with this message or without it.
    if (!g_loseReplies.load()) {
      ::PostMessageW(reply, kReplyMessage, 0, 0);
    }
  });
  // The thread ends by itself once the browser closed; at process exit it ends with the process.
  browser.detach();
}

void LoseFolderChoiceRepliesForTesting(bool lose) {
  g_loseReplies.store(lose);
}

}  // namespace platform

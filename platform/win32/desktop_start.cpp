// Starting a program as the person at the desktop: the token's elevation, and the desktop shell's
// own ShellExecute. The shell window (explorer's desktop) runs with the signed-in person's rights,
// so what it starts does too, whatever the rights of the process that asks: its folder view's
// automation object hands out the shell's IShellDispatch2, whose ShellExecute runs in explorer.
#include "platform/desktop_start.h"
#include "platform/desktop_shell_fake.h"
#include "platform/win32/com_ptr.h"
// com_ptr.h first: the shell headers need windows.h.
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlobj.h>

namespace platform {
namespace {

using win32::ComPtr;

// A BSTR released when it goes.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text)
      : text_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { ::SysFreeString(text_); }
  BSTR Get() const { return text_; }

 private:
  BSTR text_;
};

// A VARIANT holding a text (a BSTR it owns).
class TextVariant {
 public:
  explicit TextVariant(const std::wstring& text) {
    ::VariantInit(&value_);
    value_.vt = VT_BSTR;
    value_.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  TextVariant(const TextVariant&) = delete;
  TextVariant& operator=(const TextVariant&) = delete;
  ~TextVariant() { ::VariantClear(&value_); }
  VARIANT& Get() { return value_; }

 private:
  VARIANT value_;
};

std::string Failed(const char* step, HRESULT result) {
  char text[96];
  wsprintfA(text, "%s failed (0x%08lX)", step, static_cast<unsigned long>(result));
  return text;
}

// This process's current folder, the one a program started directly would have.
std::wstring OwnCurrentFolder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, folder.data());
  folder.resize(length < size ? length : 0);
  return folder;
}

// The desktop shell's automation object: the shell windows' desktop entry, its top-level
// browser, the active view, the view's background object and its application.
std::string FindShellDispatch(ComPtr<IShellDispatch2>& shell) {
  // No shell window, no desktop shell (a kiosk, Server Core, Wine): asking COM for the shell's
  // windows then waits for a server that never registers, seconds in which the calling window
  // would not answer.
  if (::GetShellWindow() == nullptr) {
    return "no desktop shell: no shell window";
  }
  ComPtr<IShellWindows> windows;
  HRESULT result = ::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER,
                                      IID_IShellWindows, windows.OutVoid());
  if (FAILED(result)) {
    return Failed("no desktop shell: the shell windows", result);
  }
  VARIANT desktop;
  ::VariantInit(&desktop);
  desktop.vt = VT_I4;
  desktop.lVal = CSIDL_DESKTOP;
  VARIANT none;
  ::VariantInit(&none);
  long window = 0;
  ComPtr<IDispatch> found;
  result =
      windows->FindWindowSW(&desktop, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, found.Out());
  if (result != S_OK || !found) {
    return Failed("no desktop shell: the desktop window", result == S_OK ? E_FAIL : result);
  }
  ComPtr<IServiceProvider> services;
  result = found->QueryInterface(IID_IServiceProvider, services.OutVoid());
  if (FAILED(result)) {
    return Failed("the desktop's services", result);
  }
  ComPtr<IShellBrowser> browser;
  result = services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.OutVoid());
  if (FAILED(result)) {
    return Failed("the desktop's browser", result);
  }
  ComPtr<IShellView> view;
  result = browser->QueryActiveShellView(view.Out());
  if (FAILED(result) || !view) {
    return Failed("the desktop's view", FAILED(result) ? result : E_FAIL);
  }
  ComPtr<IDispatch> background;
  result = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.OutVoid());
  if (FAILED(result)) {
    return Failed("the view's background object", result);
  }
  ComPtr<IShellFolderViewDual> folderView;
  result = background->QueryInterface(IID_IShellFolderViewDual, folderView.OutVoid());
  if (FAILED(result)) {
    return Failed("the folder view", result);
  }
  ComPtr<IDispatch> application;
  result = folderView->get_Application(application.Out());
  if (FAILED(result) || !application) {
    return Failed("the shell's application object", FAILED(result) ? result : E_FAIL);
  }
  result = application->QueryInterface(IID_IShellDispatch2, shell.OutVoid());
  return FAILED(result) ? Failed("the shell's ShellExecute", result) : "";
}

}  // namespace

bool RunsElevated() {
  if (const auto fake = DesktopShellFake()) {
    return fake->first;
  }
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return false;
  }
  const win32::UniqueHandle owned(token);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  return ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}

std::string StartThroughDesktopShell(const std::string& program, const std::string& parameters,
                                     const std::string& currentFolder) {
  if (const auto fake = DesktopShellFake()) {
    return fake->second(program, parameters, currentFolder);
  }
  const win32::ComScope com;
  ComPtr<IShellDispatch2> shell;
  if (std::string problem = FindShellDispatch(shell); !problem.empty()) {
    return problem;
  }
  const Bstr file(win32::Wide(program));
  TextVariant arguments(win32::Wide(parameters));
  TextVariant folder(currentFolder.empty() ? OwnCurrentFolder() : win32::Wide(currentFolder));
  TextVariant verb(L"");
  VARIANT show;
  ::VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  const HRESULT result =
      shell->ShellExecute(file.Get(), arguments.Get(), folder.Get(), verb.Get(), show);
  return FAILED(result) ? Failed("the desktop shell's ShellExecute", result) : "";
}

}  // namespace platform

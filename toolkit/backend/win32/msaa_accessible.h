// A toolkit window's object for Microsoft Active Accessibility (Narrator, NVDA, JAWS): the
// IAccessible that answers WM_GETOBJECT for the client area. The window itself is child 0
// (CHILDID_SELF) and its controls are simple elements 1..n, read from the window's AccessModel
// at each call. Screen readers in other processes call it through COM on the window's thread.
#pragma once

#include "toolkit/render/win32/windows_headers.h"

#include <oleacc.h>

#include <atomic>

#include "toolkit/window/backend.h"

namespace toolkit::win32 {

// COM interfaces have no virtual destructor by design: the object deletes itself in Release and
// is never deleted through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class MsaaAccessible final : public IAccessible {
 public:
  // Made with one reference, the window's.
  MsaaAccessible(HWND hwnd, WindowHost& host, const NativeWindow& window);
  MsaaAccessible(const MsaaAccessible&) = delete;
  MsaaAccessible& operator=(const MsaaAccessible&) = delete;

  // The window is going: a reader that still holds the object gets "not connected" from then
  // on. Called before the window is destroyed.
  void Disconnect() { host_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: readers use IAccessible itself; no type information is offered.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  ~MsaaAccessible() = default;
  // The model's index of a child id (-1: the window itself): S_OK, CO_E_OBJNOTCONNECTED once the
  // window is gone, E_INVALIDARG for an id that names nothing.
  HRESULT Resolve(const VARIANT& child, int& index) const;
  AccessNode NodeOf(int index) const;

  std::atomic<ULONG> references_{1};
  HWND hwnd_;
  WindowHost* host_;
  const NativeWindow& window_;
};
#pragma GCC diagnostic pop

}  // namespace toolkit::win32

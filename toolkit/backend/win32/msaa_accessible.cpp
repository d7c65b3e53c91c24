// The IAccessible of a toolkit window's client area.
#include "toolkit/backend/win32/msaa_accessible.h"

#include "toolkit/base/display_scale.h"
#include "toolkit/render/win32/utf16.h"

namespace toolkit::win32 {
namespace {

// Answers screen readers' questions about a window and its controls. Most calls first pass the
// child id to Resolve, which refuses a disconnected object or a bad id and yields a model index;
// NodeOf then reads that element afresh, and the helpers here turn its role, states and texts into
// MSAA values. Calls that take no child id test host_ themselves where they need it. No method may
// touch host_ before one of these checks, since Disconnect clears it while readers may still hold
// references.
long MsaaRole(AccessRole role) {
  switch (role) {
    case AccessRole::kWindow:
      return ROLE_SYSTEM_WINDOW;
    case AccessRole::kDialog:
      return ROLE_SYSTEM_DIALOG;
    case AccessRole::kPushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case AccessRole::kLink:
      return ROLE_SYSTEM_LINK;
    case AccessRole::kStaticText:
      return ROLE_SYSTEM_STATICTEXT;
    case AccessRole::kEditableText:
      return ROLE_SYSTEM_TEXT;
    case AccessRole::kProgressBar:
      return ROLE_SYSTEM_PROGRESSBAR;
    case AccessRole::kScrollBar:
      return ROLE_SYSTEM_SCROLLBAR;
    case AccessRole::kNone:
      break;
  }
  return ROLE_SYSTEM_CLIENT;
}

// Combines the model's own state bits with those that follow from the role: a focusable, focused
// link reports FOCUSABLE, FOCUSED and LINKED together.
long MsaaState(const AccessNode& node) {
  long state = 0;
  if (node.states & access_state::kFocusable)
    state |= STATE_SYSTEM_FOCUSABLE;
  if (node.states & access_state::kFocused)
    state |= STATE_SYSTEM_FOCUSED;
  if (node.states & access_state::kUnavailable)
    state |= STATE_SYSTEM_UNAVAILABLE;
  if (node.states & access_state::kInvisible)
    state |= STATE_SYSTEM_INVISIBLE;
  if (node.states & access_state::kOffscreen)
    state |= STATE_SYSTEM_OFFSCREEN;
  if (node.role == AccessRole::kLink)
    state |= STATE_SYSTEM_LINKED;
  if (node.role == AccessRole::kStaticText || node.role == AccessRole::kProgressBar)
    state |= STATE_SYSTEM_READONLY;
  return state;
}

// Shared by get_accDefaultAction and accDoDefaultAction, so the action a reader is offered and the
// one that can be performed cover the same roles.
bool Pressable(AccessRole role) {
  return role == AccessRole::kPushButton || role == AccessRole::kLink;
}

// Also carries roles and states, which MSAA returns in the same VT_I4 form as child ids.
void SetChildId(VARIANT* out, long id) {
  out->vt = VT_I4;
  out->lVal = id;
}

// A text for the reader; an empty one is "none" (S_FALSE).
HRESULT GiveText(const std::string& text, BSTR* out) {
  // The reader owns the string handed out and frees it. The output is cleared first, so it is null
  // in the S_FALSE and out-of-memory cases.
  if (!out)
    return E_INVALIDARG;
  *out = nullptr;
  if (text.empty())
    return S_FALSE;
  *out = ::SysAllocString(Utf16(text).c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// The host is kept as a pointer so that Disconnect can clear it. The window stays a plain
// reference and is therefore used only after host_ has been found set.
MsaaAccessible::MsaaAccessible(HWND hwnd, WindowHost& host, const NativeWindow& window)
    : hwnd_(hwnd), host_(&host), window_(window) {}

HRESULT MsaaAccessible::QueryInterface(REFIID iid, void** object) {
  if (!object)
    return E_POINTER;
  // The three interfaces share one pointer, as they form a single inheritance chain; asking for
  // IUnknown thus always gives the same address, as COM identity demands.
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
    // The pointer handed out carries its own reference, which the caller must release.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG MsaaAccessible::AddRef() {
  return ++references_;
}

ULONG MsaaAccessible::Release() {
  // Kept in a local because the object, and references_ with it, may be gone by the return.
  const ULONG left = --references_;
  if (left == 0)
    delete this;
  return left;
}

HRESULT MsaaAccessible::GetTypeInfoCount(UINT* count) {
  if (!count)
    return E_INVALIDARG;
  *count = 0;
  return S_OK;
}

HRESULT MsaaAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) {
  return E_NOTIMPL;
}

HRESULT MsaaAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT MsaaAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                               UINT*) {
  return E_NOTIMPL;
}

// Success is exactly S_OK, and index is written only then. The connection is tested first, so a
// disconnected object says so even for a malformed id.
HRESULT MsaaAccessible::Resolve(const VARIANT& child, int& index) const {
  if (!host_)
    return CO_E_OBJNOTCONNECTED;
  if (child.vt != VT_I4)
    return E_INVALIDARG;
  if (child.lVal == CHILDID_SELF) {
    index = -1;
    return S_OK;
  }
  // Ids count from 1 and the model from 0: with three controls, ids 1 to 3 become 0 to 2, and 4 or
  // a negative id is refused. The count is read at each call, so an id can stop being valid when
  // the controls change.
  if (child.lVal < 1 || child.lVal > host_->Accessibility().Count())
    return E_INVALIDARG;
  index = static_cast<int>(child.lVal) - 1;
  return S_OK;
}

// Needs a connected host and an index from Resolve; it checks neither.
AccessNode MsaaAccessible::NodeOf(int index) const {
  AccessModel& model = host_->Accessibility();
  if (index >= 0)
    return model.Node(index);
  // A copy, so the changed states below reach only this answer and not the model.
  AccessNode node = model.WindowNode();
  node.states |= access_state::kFocusable;
  // Focused for the system only while it has the keyboard.
  if (::GetFocus() != hwnd_)
    node.states &= ~access_state::kFocused;
  return node;
}

HRESULT MsaaAccessible::get_accParent(IDispatch** parent) {
  if (!parent)
    return E_INVALIDARG;
  *parent = nullptr;
  if (!host_)
    return CO_E_OBJNOTCONNECTED;
  // The system's object for the whole window.
  return ::AccessibleObjectFromWindow(hwnd_, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                      reinterpret_cast<void**>(parent));
}

HRESULT MsaaAccessible::get_accChildCount(long* count) {
  if (!count)
    return E_INVALIDARG;
  if (!host_)
    return CO_E_OBJNOTCONNECTED;
  *count = host_->Accessibility().Count();
  return S_OK;
}

HRESULT MsaaAccessible::get_accChild(VARIANT child, IDispatch** object) {
  if (!object)
    return E_INVALIDARG;
  *object = nullptr;
  int index = -1;
  // For a control the null object with S_FALSE tells the reader to keep using this object with the
  // child id; the window itself is not its own child.
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  // The controls are simple elements, answered by this object with their child ids.
  return index < 0 ? E_INVALIDARG : S_FALSE;
}

HRESULT MsaaAccessible::get_accName(VARIANT child, BSTR* name) {
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  return GiveText(NodeOf(index).name, name);
}

HRESULT MsaaAccessible::get_accValue(VARIANT child, BSTR* value) {
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  const AccessNode node = NodeOf(index);
  // A null output pointer skips this branch and is refused by GiveText.
  if (node.role == AccessRole::kEditableText && value) {
    // A field has a value even when it is empty.
    *value = ::SysAllocString(Utf16(node.value.text).c_str());
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  return GiveText(node.value.text, value);
}

HRESULT MsaaAccessible::get_accDescription(VARIANT child, BSTR* description) {
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  // Nothing is ever described, yet the id is resolved first, so a bad id or a disconnected object
  // gives its error rather than S_FALSE.
  return GiveText({}, description);
}

HRESULT MsaaAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (!role)
    return E_INVALIDARG;
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  SetChildId(role, MsaaRole(NodeOf(index).role));
  return S_OK;
}

HRESULT MsaaAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!state)
    return E_INVALIDARG;
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  SetChildId(state, MsaaState(NodeOf(index)));
  return S_OK;
}

HRESULT MsaaAccessible::get_accHelp(VARIANT child, BSTR* help) {
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  return GiveText({}, help);
}

HRESULT MsaaAccessible::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
  if (!file || !topic)
    return E_INVALIDARG;
  *file = nullptr;
  *topic = -1;
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  return S_FALSE;
}

HRESULT MsaaAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  return GiveText({}, shortcut);
}

HRESULT MsaaAccessible::get_accFocus(VARIANT* child) {
  if (!child)
    return E_INVALIDARG;
  ::VariantInit(child);
  if (!host_)
    return CO_E_OBJNOTCONNECTED;
  if (::GetFocus() != hwnd_)
    return S_FALSE;  // VT_EMPTY: the focus is in no part of this window
  // The model's -1 stands for the window itself; otherwise index 2, say, is reported as child 3.
  const int focused = host_->Accessibility().FocusedIndex();
  SetChildId(child, focused < 0 ? CHILDID_SELF : focused + 1);
  return S_OK;
}

HRESULT MsaaAccessible::get_accSelection(VARIANT* children) {
  if (!children)
    return E_INVALIDARG;
  ::VariantInit(children);
  // Selection is not offered: a connected object answers with an empty variant.
  return host_ ? S_FALSE : CO_E_OBJNOTCONNECTED;
}

HRESULT MsaaAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  // Other roles pass an empty text, which GiveText reports as no action.
  return GiveText(Pressable(NodeOf(index).role) ? kAccessPressAction : "", action);
}

HRESULT MsaaAccessible::accSelect(long flags, VARIANT child) {
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  // Compared as a whole, so focus combined with any selection flag is refused, as is focusing the
  // window itself.
  if (flags != SELFLAG_TAKEFOCUS || index < 0)
    return DISP_E_MEMBERNOTFOUND;
  return host_->Accessibility().Focus(index) ? S_OK : S_FALSE;
}

HRESULT MsaaAccessible::accLocation(long* left, long* top, long* width, long* height,
                                    VARIANT child) {
  if (!left || !top || !width || !height)
    return E_INVALIDARG;
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  // Resolve comes before this line because window_ may be used only while connected; on failure
  // the four outputs stay untouched.
  const Rect r = window_.ScreenRect(NodeOf(index).rect);
  *left = r.left;
  *top = r.top;
  *width = r.Width();
  *height = r.Height();
  return S_OK;
}

HRESULT MsaaAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end)
    return E_INVALIDARG;
  ::VariantInit(end);
  int index = -1;
  if (const HRESULT hr = Resolve(start, index); hr != S_OK)
    return hr;
  // Works in child ids, which are one above the index. For index 1, which is id 2, the next is
  // index + 2 = 3 and the previous is index = 1.
  const long count = host_->Accessibility().Count();
  long to = 0;
  if (index < 0 && direction == NAVDIR_FIRSTCHILD) {
    to = 1;
  } else if (index < 0 && direction == NAVDIR_LASTCHILD) {
    to = count;
  } else if (index >= 0 && direction == NAVDIR_NEXT) {
    to = index + 2;
  } else if (index >= 0 && direction == NAVDIR_PREVIOUS) {
    to = index;
  } else if (direction < NAVDIR_UP || direction > NAVDIR_LASTCHILD) {
    // Values outside the known directions are bad arguments. Known ones that do not fit, such as
    // up, or next from the window itself, get the other error.
    return E_INVALIDARG;
  } else {
    return DISP_E_MEMBERNOTFOUND;  // by place: not offered
  }
  // Catches both ends and the empty window: previous from the first control gives 0, next from the
  // last gives count + 1, and with no controls the first child, 1, exceeds the count of 0.
  if (to < 1 || to > count)
    return S_FALSE;
  SetChildId(end, to);
  return S_OK;
}

HRESULT MsaaAccessible::accHitTest(long x, long y, VARIANT* child) {
  if (!child)
    return E_INVALIDARG;
  ::VariantInit(child);
  if (!host_)
    return CO_E_OBJNOTCONNECTED;
  // The system's point, in the window's device pixels, to the layout's.
  const Rect origin = window_.ScreenRect({});
  const double scale = window_.Scale();
  // The origin is in device pixels, so it is subtracted before scaling: at scale 1.5 with the
  // client area at 100, x = 400 is 300 device pixels in, or 200 in the layout.
  const Point p{ToLayoutPixels(static_cast<int>(x) - origin.left, scale),
                ToLayoutPixels(static_cast<int>(y) - origin.top, scale)};
  AccessModel& model = host_->Accessibility();
  // Outside the window the variant stays empty; inside it, a point on no control counts as the
  // window itself.
  if (!model.WindowNode().rect.Contains(p))
    return S_FALSE;
  const int index = model.IndexAt(p);
  SetChildId(child, index < 0 ? CHILDID_SELF : index + 1);
  return S_OK;
}

HRESULT MsaaAccessible::accDoDefaultAction(VARIANT child) {
  int index = -1;
  if (const HRESULT hr = Resolve(child, index); hr != S_OK)
    return hr;
  // Resolve has already proved host_ set, so the press below can go through it directly. A press
  // the model turns down gives S_FALSE, not an error.
  if (index < 0 || !Pressable(NodeOf(index).role))
    return DISP_E_MEMBERNOTFOUND;
  return host_->Accessibility().Press(index) ? S_OK : S_FALSE;
}

// Names and values are read-only for readers; both setters refuse without looking at the id.
HRESULT MsaaAccessible::put_accName(VARIANT, BSTR) {
  return E_NOTIMPL;
}

HRESULT MsaaAccessible::put_accValue(VARIANT, BSTR) {
  return E_NOTIMPL;
}

}  // namespace toolkit::win32

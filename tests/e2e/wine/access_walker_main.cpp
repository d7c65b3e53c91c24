// tessaron_test_access_walker.exe CLASS: reads the shown top-level window of a window class as a
// screen reader does through Microsoft Active Accessibility: AccessibleObjectFromWindow on its
// client area, then the object itself and each of its children (AccessibleChildren), one line
// each, tab-separated, in UTF-8:
//   self|child  child-id  role  state(hex)  left  top  width  height  name  value
// and last "focus <child id>" (get_accFocus; "focus none" when the window has no focus).
// Exit codes: 0 read, 1 no such window, 2 no accessible object.
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text) {
  if (!text || !*text)
    return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size - 1));
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r')
      c = ' ';
  }
  return out;
}

// A BSTR property as UTF-8; empty when there is none.
template <class Getter>
std::string Text(Getter get) {
  BSTR text = nullptr;
  std::string out;
  if (SUCCEEDED(get(&text)) && text)
    out = Utf8(text);
  ::SysFreeString(text);
  return out;
}

void PrintObject(IAccessible* object, const char* kind, long id) {
  VARIANT child;
  ::VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  VARIANT role, state;
  ::VariantInit(&role);
  ::VariantInit(&state);
  object->get_accRole(child, &role);
  object->get_accState(child, &state);
  long left = 0, top = 0, width = 0, height = 0;
  object->accLocation(&left, &top, &width, &height, child);
  const std::string name = Text([&](BSTR* out) { return object->get_accName(child, out); });
  const std::string value = Text([&](BSTR* out) { return object->get_accValue(child, out); });
  std::printf("%s\t%ld\t%ld\t%lx\t%ld\t%ld\t%ld\t%ld\t%s\t%s\n", kind, id,
              role.vt == VT_I4 ? role.lVal : -1L, state.vt == VT_I4 ? state.lVal : 0L, left, top,
              width, height, name.c_str(), value.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tessaron_test_access_walker.exe CLASS\n");
    return 2;
  }
  const std::wstring class_name(argv[1], argv[1] + std::string(argv[1]).size());
  HWND window = ::FindWindowW(class_name.c_str(), nullptr);
  if (!window || !::IsWindowVisible(window))
    return 1;
  ::CoInitialize(nullptr);
  IAccessible* object = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
      !object) {
    return 2;
  }
  PrintObject(object, "self", CHILDID_SELF);
  long count = 0;
  object->get_accChildCount(&count);
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  long obtained = 0;
  if (count > 0 && SUCCEEDED(::AccessibleChildren(object, 0, count, children.data(), &obtained))) {
    for (long i = 0; i < obtained; ++i) {
      VARIANT& child = children[static_cast<std::size_t>(i)];
      if (child.vt == VT_I4) {
        PrintObject(object, "child", child.lVal);
      } else if (child.vt == VT_DISPATCH && child.pdispVal) {
        IAccessible* own = nullptr;
        if (SUCCEEDED(child.pdispVal->QueryInterface(__uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&own)))) {
          PrintObject(own, "child", CHILDID_SELF);
          own->Release();
        }
      }
      ::VariantClear(&child);
    }
  }
  VARIANT focus;
  ::VariantInit(&focus);
  if (object->get_accFocus(&focus) == S_OK && focus.vt == VT_I4)
    std::printf("focus\t%ld\n", focus.lVal);
  else
    std::printf("focus\tnone\n");
  ::VariantClear(&focus);
  object->Release();
  ::CoUninitialize();
  return 0;
}

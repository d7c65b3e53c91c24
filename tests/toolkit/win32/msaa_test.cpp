// A toolkit window read through Microsoft Active Accessibility, as a screen reader reads it: the
// client area's object from AccessibleObjectFromWindow, its children with their roles, names,
// values, states and places, hit testing, navigation, the default action and the focus, the
// announcements (win events) as the focus and a value change, and an object held after its
// window is gone.
#include "tests/toolkit/win32/win32_window_fixture.h"
// After the fixture's windows.h, which it needs.
#include <oleacc.h>

#include <string>
#include <vector>

#include "toolkit/controls/progress.h"

namespace toolkit {
namespace {

using toolkit_test::RunLoopUntil;
using toolkit_test::Win32WindowTest;

VARIANT Child(long id) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// A text property (get_accName, get_accValue, ...) of a child; empty when there is none.
std::wstring TextOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*),
                    IAccessible* object, long id) {
  BSTR text = nullptr;
  std::wstring out;
  if ((object->*get)(Child(id), &text) == S_OK && text)
    out = text;
  ::SysFreeString(text);
  return out;
}

std::wstring Name(IAccessible* object, long id) {
  return TextOf(&IAccessible::get_accName, object, id);
}

std::wstring Value(IAccessible* object, long id) {
  return TextOf(&IAccessible::get_accValue, object, id);
}

long LongOf(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), IAccessible* object,
            long id) {
  VARIANT v;
  ::VariantInit(&v);
  return SUCCEEDED((object->*get)(Child(id), &v)) && v.vt == VT_I4 ? v.lVal : -1;
}

// Win events of this process, as a screen reader outside it would hear them.
std::vector<std::pair<DWORD, long>>* g_events = nullptr;
void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD) {
  if (g_events && object == OBJID_CLIENT)
    g_events->push_back({event, child});
}

class Msaa : public Win32WindowTest {
 protected:
  void SetUp() override {
    Win32WindowTest::SetUp();
    Open("focus.xml");
    ASSERT_EQ(
        ::AccessibleObjectFromWindow(Hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                     __uuidof(IAccessible), reinterpret_cast<void**>(&object_)),
        S_OK);
    ASSERT_TRUE(object_);
  }
  void TearDown() override {
    if (object_)
      object_->Release();
    Win32WindowTest::TearDown();
  }
  // The child id of a control (its index in the model, plus one).
  long Id(const char* name) { return W().Access().IndexOf(W().FindControl(name)) + 1; }

  IAccessible* object_ = nullptr;
};

TEST_F(Msaa, ChildrenHaveRolesNamesValuesStatesAndPlaces) {
  W().SetAccessibleName("Finestra di prova");
  long count = 0;
  ASSERT_EQ(object_->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, W().Access().Count());
  EXPECT_EQ(Name(object_, CHILDID_SELF), L"Finestra di prova");
  EXPECT_EQ(LongOf(&IAccessible::get_accRole, object_, CHILDID_SELF), ROLE_SYSTEM_WINDOW);
  struct Expect {
    const char* control;
    long role;
    const wchar_t* name;
    const wchar_t* value;
    long state;
  } expected[] = {
      {"lbl_intro", ROLE_SYSTEM_STATICTEXT, L"Introduzione", L"", STATE_SYSTEM_READONLY},
      {"btn_b", ROLE_SYSTEM_PUSHBUTTON, L"B", L"", STATE_SYSTEM_FOCUSABLE},
      {"btn_off", ROLE_SYSTEM_PUSHBUTTON, L"Off", L"",
       STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE},
      {"btn_hidden", ROLE_SYSTEM_PUSHBUTTON, L"Nascosto", L"",
       STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_INVISIBLE},
      {"edit_dir", ROLE_SYSTEM_TEXT, L"", L"", STATE_SYSTEM_FOCUSABLE},
      {"slr", ROLE_SYSTEM_PROGRESSBAR, L"", L"30%", STATE_SYSTEM_READONLY},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.control);
    const long id = Id(e.control);
    EXPECT_EQ(LongOf(&IAccessible::get_accRole, object_, id), e.role);
    EXPECT_EQ(Name(object_, id), e.name);
    EXPECT_EQ(Value(object_, id), e.value);
    EXPECT_EQ(LongOf(&IAccessible::get_accState, object_, id), e.state);
    IDispatch* element = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(object_->get_accChild(Child(id), &element), S_FALSE) << "a simple element";
    EXPECT_EQ(element, nullptr);
  }
  // Places on the screen, and the control found at a point of it.
  POINT origin{0, 0};
  ::ClientToScreen(Hwnd(), &origin);
  long left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(object_->accLocation(&left, &top, &width, &height, Child(Id("btn_c"))), S_OK);
  EXPECT_EQ(std::vector<long>({left - origin.x, top - origin.y, width, height}),
            std::vector<long>({60, 90, 60, 30}));
  VARIANT hit;
  ASSERT_EQ(object_->accHitTest(origin.x + 70, origin.y + 100, &hit), S_OK);
  EXPECT_EQ(hit.lVal, Id("btn_c"));
  ASSERT_EQ(object_->accHitTest(origin.x + 299, origin.y + 199, &hit), S_OK);
  EXPECT_EQ(hit.lVal, CHILDID_SELF);
  EXPECT_EQ(object_->accHitTest(origin.x - 5, origin.y, &hit), S_FALSE);
  // Children in order, and ids that name nothing.
  VARIANT next;
  ASSERT_EQ(object_->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &next), S_OK);
  EXPECT_EQ(next.lVal, 1);
  ASSERT_EQ(object_->accNavigate(NAVDIR_NEXT, Child(1), &next), S_OK);
  EXPECT_EQ(next.lVal, 2);
  EXPECT_EQ(object_->accNavigate(NAVDIR_NEXT, Child(count), &next), S_FALSE);
  BSTR text = nullptr;
  EXPECT_EQ(object_->get_accName(Child(count + 1), &text), E_INVALIDARG);
  EXPECT_EQ(object_->get_accName(Child(-7), &text), E_INVALIDARG);
}

TEST_F(Msaa, TheReaderPressesFocusesAndHearsTheChanges) {
  std::vector<std::pair<DWORD, long>> events;
  g_events = &events;
  HWINEVENTHOOK hook =
      ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, &OnWinEvent,
                        ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_TRUE(hook);
  Send(WM_KEYDOWN, VK_TAB, 0);  // btn_min
  W().Find<Progress>("slr")->SetValue(64);
  ASSERT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, Child(Id("btn_c"))), S_OK);
  RunLoopUntil([&] { return events.size() >= 3; }, 2000);
  ::UnhookWinEvent(hook);
  g_events = nullptr;
  EXPECT_EQ(events, (std::vector<std::pair<DWORD, long>>{{EVENT_OBJECT_FOCUS, Id("btn_min")},
                                                         {EVENT_OBJECT_VALUECHANGE, Id("slr")},
                                                         {EVENT_OBJECT_FOCUS, Id("btn_c")}}));
  EXPECT_EQ(Value(object_, Id("slr")), L"64%");
  EXPECT_EQ(W().Focused(), W().FindControl("btn_c"));
  EXPECT_EQ(LongOf(&IAccessible::get_accState, object_, Id("btn_c")),
            STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);

  BSTR action = nullptr;
  ASSERT_EQ(object_->get_accDefaultAction(Child(Id("btn_c")), &action), S_OK);
  EXPECT_STREQ(action, L"Premi");
  ::SysFreeString(action);
  ASSERT_EQ(object_->accDoDefaultAction(Child(Id("btn_c"))), S_OK);
  EXPECT_TRUE(RunLoopUntil([&] { return !W().notes.empty(); }, 2000));
  EXPECT_EQ(W().notes, std::vector<std::string>{"click:btn_c"});
  EXPECT_EQ(object_->accDoDefaultAction(Child(Id("btn_off"))), S_FALSE);
  EXPECT_EQ(object_->accDoDefaultAction(Child(Id("lbl_intro"))), DISP_E_MEMBERNOTFOUND);
}

TEST_F(Msaa, AnObjectHeldAfterItsWindowIsGoneIsNotConnected) {
  W().Destroy();
  long count = 0;
  EXPECT_EQ(object_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  BSTR text = nullptr;
  EXPECT_EQ(object_->get_accName(Child(CHILDID_SELF), &text), CO_E_OBJNOTCONNECTED);
}

}  // namespace
}  // namespace toolkit

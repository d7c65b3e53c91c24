// What a window tells screen readers, under the headless backend: the presented controls with
// their roles, names, values and states; names and roles the program gives; the announcements of
// focus, name, value and state changes; hit testing, screen places and the system's actions;
// text scrolled out of its view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/controls/box_layout.h"
#include "toolkit/controls/progress.h"
#include "toolkit/controls/rich_edit.h"
#include "window_fixture.h"

namespace toolkit {
namespace {

using toolkit_test::HeadlessWindowTest;
using Event = headless::HeadlessWindow::AccessEventRecord;
namespace st = access_state;

// Opens focus.xml afresh for each test and leads from a control's name to its index in the model
// and from there to its node. Events are read from the headless window behind the same backend, by
// reference, so a test can clear what was recorded before the steps it checks.
class Accessibility : public HeadlessWindowTest {
 protected:
  void SetUp() override { Open("focus.xml"); }
  const AccessModel& Model() { return W().Access(); }
  // Yields -1 for a control that is not presented, such as a layout. In the recorded events the
  // same -1 stands for the window itself.
  int Index(const char* name) { return Model().IndexOf(W().FindControl(name)); }
  AccessNode Node(const char* name) { return Model().Node(Index(name)); }
  std::vector<Event>& Events() { return backend_.Find(W())->AccessEvents(); }
};

// focus.xml: see keyboard_focus_test.cpp.
TEST_F(Accessibility, ControlsArePresentedWithRoleNameValueAndStates) {
  // One row for each presented control; the row number is also the index the model must give it.
  // States are compared whole, not bit by bit: a disabled or hidden button keeps kFocusable and
  // gains kUnavailable or kInvisible, and btn_in_box is invisible through the box around it.
  struct Expect {
    const char* control;
    AccessRole role;
    const char* name;
    const char* value;
    unsigned states;
  } expected[] = {
      {"lbl_intro", AccessRole::kStaticText, "Introduzione", "", 0},
      {"btn_a", AccessRole::kPushButton, "A", "", st::kFocusable},
      {"edit_dir", AccessRole::kEditableText, "", "", st::kFocusable},
      {"btn_b", AccessRole::kPushButton, "B", "", st::kFocusable},
      {"btn_off", AccessRole::kPushButton, "Off", "", st::kFocusable | st::kUnavailable},
      {"btn_hidden", AccessRole::kPushButton, "Nascosto", "", st::kFocusable | st::kInvisible},
      {"btn_in_box", AccessRole::kPushButton, "Dentro", "", st::kFocusable | st::kInvisible},
      {"btn_c", AccessRole::kPushButton, "C", "", st::kFocusable},
      {"slr", AccessRole::kProgressBar, "", "30%", 0},
      {"btn_min", AccessRole::kPushButton, "", "", st::kFocusable},
      {"btn_close", AccessRole::kPushButton, "", "", st::kFocusable},
  };
  // In the order of the tree; layouts and plain areas are not presented.
  ASSERT_EQ(Model().Count(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < Model().Count(); ++i) {
    const Expect& e = expected[i];
    EXPECT_EQ(Index(e.control), i) << e.control;
    const AccessNode node = Model().Node(i);
    EXPECT_EQ(node.role, e.role) << e.control;
    EXPECT_EQ(node.name, e.name) << e.control;
    EXPECT_EQ(node.value.text, e.value) << e.control;
    EXPECT_EQ(node.states, e.states) << e.control;
    EXPECT_EQ(node.rect, W().FindControl(e.control)->Position()) << e.control;
  }
  // An index just below or just past the list gives a node without a role, so a caller with an
  // outdated index gets an answer that it can recognise.
  EXPECT_EQ(Model().Node(-1).role, AccessRole::kNone);
  EXPECT_EQ(Model().Node(Model().Count()).role, AccessRole::kNone);
  // The root is a layout, so it can be found by name in the window but has no place in the model.
  EXPECT_EQ(Index("root"), -1);
  const AccessNode slr = Node("slr");
  // A ranged value carries its numbers beside the text: 30 of 100 is what reads as "30%" above.
  EXPECT_TRUE(slr.value.ranged);
  EXPECT_EQ(slr.value.current, 30);
  EXPECT_EQ(slr.value.maximum, 100);

  const AccessNode window = Model().WindowNode();
  EXPECT_EQ(window.role, AccessRole::kWindow);
  EXPECT_EQ(window.name, "test") << "the title, until the program names it";
  EXPECT_EQ(window.rect, (Rect{0, 0, 300, 200}));
  EXPECT_EQ(window.states, st::kFocused) << "nothing inside has the focus";
}

TEST_F(Accessibility, TheProgramNamesPicturesAndGivesRoles) {
  W().SetAccessibleName("Finestra di prova");
  W().SetAccessibleRole(AccessRole::kDialog);
  W().FindControl("btn_close")->SetAccessibleName("Chiudi");
  W().FindControl("btn_a")->SetAccessibleRole(AccessRole::kLink);
  EXPECT_EQ(Model().WindowNode().name, "Finestra di prova");
  EXPECT_EQ(Model().WindowNode().role, AccessRole::kDialog);
  EXPECT_EQ(Node("btn_close").name, "Chiudi");
  EXPECT_EQ(Node("btn_a").role, AccessRole::kLink);
  // A given name stays when the text changes.
  W().FindControl("btn_close")->SetText("X");
  EXPECT_EQ(Node("btn_close").name, "Chiudi");
  // The whole record is compared, so opening the window must have left nothing in it. A new window
  // role is announced as a state change, while the new role of btn_a adds no event. SetText on
  // btn_close still announces a name, although the given name hides the new text; hence its two
  // equal entries.
  EXPECT_EQ(Events(), (std::vector<Event>{{-1, AccessEvent::kName},
                                          {-1, AccessEvent::kState},
                                          {Index("btn_close"), AccessEvent::kName},
                                          {Index("btn_close"), AccessEvent::kName}}));
}

TEST_F(Accessibility, ChangesAreAnnounced) {
  // Only what the following steps cause may be in the record, since it is compared as a whole and
  // in order.
  Events().clear();
  backend_.PressKey(W(), Key::kTab);  // btn_min
  W().FindControl("lbl_intro")->SetText("Altro testo");
  W().Find<Progress>("slr")->SetValue(42);
  W().Find<Progress>("slr")->SetValue(42);  // no change, nothing said
  W().FindControl("btn_c")->SetEnabled(false);
  // The box is a layout and not presented, so the change is announced for the button inside it,
  // whose visibility follows the box.
  W().FindControl("box")->SetVisible(true);
  W().SetFocus(W().FindControl("edit_dir"));
  // Both characters arrive in one call and make a single value event, not one for each character.
  backend_.TypeText(W(), "C:");
  // With no control focused, the focus goes back to the window, which is the event with index -1
  // at the end.
  W().SetFocus(nullptr);
  const std::vector<Event> expected = {
      {Index("btn_min"), AccessEvent::kFocus},
      {Index("lbl_intro"), AccessEvent::kName},
      {Index("slr"), AccessEvent::kValue},
      {Index("btn_c"), AccessEvent::kState},
      {Index("btn_in_box"), AccessEvent::kState},
      {Index("edit_dir"), AccessEvent::kFocus},
      {Index("edit_dir"), AccessEvent::kValue},
      {-1, AccessEvent::kFocus},
  };
  EXPECT_EQ(Events(), expected);
  EXPECT_EQ(Node("slr").value.text, "42%");
  EXPECT_EQ(Node("edit_dir").value.text, "C:");
}

TEST_F(Accessibility, FocusStateFollowsTheKeyboardFocus) {
  backend_.PressKey(W(), Key::kTab);
  EXPECT_EQ(Model().FocusedIndex(), Index("btn_min"));
  EXPECT_EQ(Node("btn_min").states, st::kFocusable | st::kFocused);
  // The window carries kFocused only while no control inside has the focus; compare the first
  // test, where nothing is focused and the window has the state.
  EXPECT_EQ(Model().WindowNode().states, 0u);
  // A focused control that is hidden loses the focus: the window has it.
  W().FindControl("btn_min")->SetVisible(false);
  // Hiding only changes the control; the pending layout is run before the model and the last event
  // are checked.
  W().LayoutIfNeeded();
  EXPECT_EQ(Model().FocusedIndex(), -1);
  EXPECT_EQ(Events().back(), (Event{-1, AccessEvent::kFocus}));
}

TEST_F(Accessibility, HitTestingScreenPlacesAndActions) {
  // Moves the window away from the screen's origin; at 0,0 window and screen places would be equal
  // and a missing conversion would not show.
  W().Move(RectAt(100, 50, 300, 200));
  const int c = Index("btn_c");
  EXPECT_EQ(Model().IndexAt({70, 100}), c);
  // The button's rectangle in the window is 60,90,120,120; adding the window's corner at 100,50
  // gives 160,140,220,170. Hit testing, by contrast, takes window places, so 70,100 lies inside
  // the button.
  EXPECT_EQ(backend_.Find(W())->ScreenRect(Model().Node(c).rect), (Rect{160, 140, 220, 170}));
  // The last pixel inside the 300 by 200 window, where no presented control lies.
  EXPECT_EQ(Model().IndexAt({299, 199}), -1);
  EXPECT_EQ(Model().IndexAt({5, 50}), Index("lbl_intro"));

  // A press is a click once the system's call has returned.
  EXPECT_TRUE(W().Accessibility().Press(c));
  // Press has already returned true, yet the click waits in the backend's queue. It reaches the
  // program only when RunPending runs.
  EXPECT_TRUE(W().notes.empty());
  backend_.RunPending();
  EXPECT_EQ(W().notes, std::vector<std::string>{"click:btn_c"});
  // A disabled or hidden button is refused at once, although both are listed in the model with
  // kFocusable.
  EXPECT_FALSE(W().Accessibility().Press(Index("btn_off")));
  EXPECT_FALSE(W().Accessibility().Press(Index("btn_hidden")));
  // Pressing a field or focusing a control gives it the keyboard focus; a text takes none.
  EXPECT_TRUE(W().Accessibility().Press(Index("edit_dir")));
  EXPECT_EQ(W().Focused(), W().FindControl("edit_dir"));
  EXPECT_TRUE(W().Accessibility().Focus(c));
  EXPECT_EQ(W().Focused(), W().FindControl("btn_c"));
  EXPECT_FALSE(W().Accessibility().Focus(Index("lbl_intro")));
  EXPECT_FALSE(W().Accessibility().Focus(Index("btn_off")));
  backend_.RunPending();
  // Still the one click on btn_c: the refused presses and the press on the field have queued no
  // other, even after the queue has run again.
  EXPECT_EQ(W().notes.size(), 1u);
}

// scroll_defaults.xml: four 40-pixel texts in a 100-pixel list with a scroll bar.
class ScrolledText : public HeadlessWindowTest {
 protected:
  void SetUp() override { Open("scroll_defaults.xml"); }
};

TEST_F(ScrolledText, TextOutOfViewIsOffscreenAndTheScrollBarSaysWhere) {
  // A reference to the window's own model, so the calls after scrolling see the new positions
  // without fetching it again.
  const AccessModel& model = W().Access();
  ASSERT_EQ(model.Count(), 5);  // four texts, then the list's scroll bar
  // Masks out the other states, so that only being out of view or hidden counts. The loop stops at
  // 4 because the fifth node is the scroll bar.
  auto states = [&] {
    std::vector<unsigned> s;
    for (int i = 0; i < 4; ++i)
      s.push_back(model.Node(i).states & (st::kOffscreen | st::kInvisible));
    return s;
  };
  // The texts span 0-40, 40-80, 80-120 and 120-160 while the view shows 0-100. The third is cut
  // but still partly in sight, so only the fourth is offscreen.
  EXPECT_EQ(states(), (std::vector<unsigned>{0, 0, 0, st::kOffscreen}));
  AccessNode bar = model.Node(4);
  EXPECT_EQ(bar.role, AccessRole::kScrollBar);
  EXPECT_EQ(bar.value.text, "0%");
  backend_.Find(W())->AccessEvents().clear();
  // Far past the end on purpose: the position is held at 160 - 100 = 60. The view then shows
  // 60-160, which leaves out the first text and cuts the second.
  W().Find<VerticalLayout>("list")->SetScrollPos(1000);
  EXPECT_EQ(states(), (std::vector<unsigned>{st::kOffscreen, 0, 0, 0}));
  // bar is a copy from before the scrolling, so the node has to be read again to see the new
  // value.
  bar = model.Node(4);
  EXPECT_EQ(bar.value.text, "100%");
  EXPECT_EQ(bar.value.current, bar.value.maximum);
  // One scroll step is one event, the bar's value; texts that go out of view or come into it are
  // not announced one by one.
  EXPECT_EQ(backend_.Find(W())->AccessEvents(), (std::vector<Event>{{4, AccessEvent::kValue}}));
}

}  // namespace
}  // namespace toolkit

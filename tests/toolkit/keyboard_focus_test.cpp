// The keyboard under the headless backend: Tab and Shift+Tab through the tab stops in reading
// order (not in the order of the tree), hidden and disabled controls left out, Space and Enter
// pressing the focused button, the focus drawn only once the keyboard is used, and the focus kept
// while the window is inactive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/controls/button.h"
#include "toolkit/controls/rich_edit.h"
#include "toolkit/window/focus_order.h"
#include "window_fixture.h"

namespace toolkit {
namespace {

using toolkit_test::HeadlessWindowTest;

// focus.xml, 300 x 200: the frame's btn_min and btn_close float at the top but come last in the
// tree; btn_a (5 px lower than its neighbours), edit_dir, btn_b on one line; then btn_off
// (disabled), btn_hidden (hidden), btn_in_box (in a hidden box) and btn_c at (60,90,120,120).
class KeyboardFocus : public HeadlessWindowTest {
 protected:
  void SetUp() override { Open("focus.xml"); }
  std::string FocusedName() { return W().Focused() ? W().Focused()->Name() : "(none)"; }
  std::vector<std::string> Walk(int presses, bool backward) {
    std::vector<std::string> names;
    for (int i = 0; i < presses; ++i) {
      backend_.PressKey(W(), Key::kTab, Modifiers{backward, false, false});
      names.push_back(FocusedName());
    }
    return names;
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (Control* c : FocusOrder(W().Root()))
      names.push_back(c->Name());
    return names;
  }
};

TEST_F(KeyboardFocus, TabGoesInReadingOrderRoundAndShiftTabBack) {
  const std::vector<std::string> order = {"btn_min",  "btn_close", "btn_a",
                                          "edit_dir", "btn_b",     "btn_c"};
  EXPECT_EQ(Order(), order);
  std::vector<std::string> forward = order;
  forward.push_back("btn_min");  // round again
  EXPECT_EQ(Walk(7, false), forward);
  EXPECT_EQ(Walk(2, true), (std::vector<std::string>{"btn_c", "btn_b"}));
  // From no focus, Shift+Tab starts at the last.
  W().SetFocus(nullptr);
  EXPECT_EQ(Walk(1, true), std::vector<std::string>{"btn_c"});
  // Tab with Ctrl or Alt is not the focus key.
  backend_.PressKey(W(), Key::kTab, Modifiers{false, true, false});
  backend_.PressKey(W(), Key::kTab, Modifiers{false, false, true});
  EXPECT_EQ(FocusedName(), "btn_c");
}

TEST_F(KeyboardFocus, OnlyEnabledShownControlsAreStops) {
  W().FindControl("btn_off")->SetEnabled(true);
  W().FindControl("box")->SetVisible(true);
  W().LayoutIfNeeded();
  EXPECT_EQ(Order(), (std::vector<std::string>{"btn_min", "btn_close", "btn_a", "edit_dir", "btn_b",
                                               "btn_off", "btn_in_box", "btn_c"}));
  // A focused control that is hidden or disabled loses the focus; Tab starts again at the first.
  for (const char* name : {"btn_in_box", "btn_c"}) {
    Control* c = W().FindControl(name);
    W().SetFocus(c);
    ASSERT_EQ(W().Focused(), c);
    if (std::string(name) == "btn_c")
      c->SetVisible(false);
    else
      W().FindControl("box")->SetVisible(false);
    W().LayoutIfNeeded();
    EXPECT_EQ(W().Focused(), nullptr) << name;
  }
  W().SetFocus(W().FindControl("btn_off"));
  W().FindControl("btn_off")->SetEnabled(false);
  EXPECT_EQ(Walk(1, false), std::vector<std::string>{"btn_min"});
}

TEST_F(KeyboardFocus, SpaceAndEnterPressTheFocusedButtonOnly) {
  struct Case {
    const char* focus;
    Key key;
    const char* text;
    Modifiers mods;
    std::vector<std::string> notes;
  } cases[] = {
      {"btn_b", Key::kReturn, "", {}, {"click:btn_b"}},
      {"btn_b", Key::kOther, " ", {}, {"click:btn_b"}},
      {"btn_b", Key::kOther, " ", {false, true, false}, {}},  // Ctrl+Space
      {"btn_b", Key::kOther, "x", {}, {}},
      {"edit_dir", Key::kReturn, "", {}, {}},  // Enter with no focused button: as before
      {"edit_dir", Key::kOther, " ", {}, {"textchanged:edit_dir"}},  // Space types
  };
  for (const Case& c : cases) {
    W().notes.clear();
    W().default_keys.clear();
    W().SetFocus(W().FindControl(c.focus));
    KeyEvent e;
    e.key = c.key;
    e.text = c.text;
    e.mods = c.mods;
    W().HostKey(e);
    EXPECT_EQ(W().notes, c.notes) << c.focus << " '" << c.text << "'";
    // Enter still goes to the window's default key handler first.
    EXPECT_EQ(W().default_keys.size(), c.key == Key::kReturn ? 1u : 0u);
  }
}

TEST_F(KeyboardFocus, TheFocusIsDrawnOnceTheKeyboardIsUsedAndHiddenByAMousePress) {
  constexpr std::uint32_t kRing = 0xFF1A1A1A;
  const Point ring{57, 100};  // left of btn_c (60,90,120,120), 3 px out
  W().SetFocus(W().FindControl("btn_c"));
  EXPECT_FALSE(W().FocusShown());
  EXPECT_EQ(Pixel(ring.x, ring.y), toolkit_test::kWhite) << "set by the program: not drawn";
  backend_.PressKey(W(), Key::kTab, Modifiers{true, false, false});
  backend_.PressKey(W(), Key::kTab);
  ASSERT_EQ(FocusedName(), "btn_c");
  EXPECT_TRUE(W().FocusShown());
  EXPECT_EQ(Pixel(ring.x, ring.y), kRing);
  EXPECT_EQ(Pixel(ring.x + 1, ring.y), toolkit_test::kWhite) << "the inner ring";
  backend_.MouseDown(W(), {250, 150});
  backend_.MouseUp(W(), {250, 150});
  EXPECT_FALSE(W().FocusShown());
  EXPECT_EQ(Pixel(ring.x, ring.y), toolkit_test::kWhite);
}

TEST_F(KeyboardFocus, TheFocusStaysWhileTheWindowIsInactive) {
  auto* edit = W().Find<RichEdit>("edit_dir");
  W().SetFocus(edit);
  ASSERT_TRUE(edit->IsFocused());
  W().HostFocus(false);
  EXPECT_EQ(W().Focused(), edit);
  EXPECT_FALSE(edit->IsFocused()) << "no caret while inactive";
  W().HostFocus(true);
  EXPECT_TRUE(edit->IsFocused());
  backend_.TypeText(W(), "D");
  EXPECT_EQ(edit->Text(), "D");
}

}  // namespace
}  // namespace toolkit

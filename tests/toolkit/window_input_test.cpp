// Toolkit windows under the headless backend: hover, press and click with their notifications
// and button states, caption dragging versus buttons, a lost capture, Escape and Enter, timers,
// tab selection and the window operations (move, centre, minimise, restore, close).
#include <gtest/gtest.h>

#include "toolkit/controls/button.h"
#include "toolkit/controls/progress.h"
#include "toolkit/controls/rich_edit.h"
#include "toolkit/controls/tab_layout.h"
#include "window_fixture.h"

namespace toolkit {
namespace {

using toolkit_test::HeadlessWindowTest;

// interact.xml, 300 x 200, caption 0,0,0,40:
//   lbl_title (0,0,100,40)  btn_close (265,5,295,35)  edit_dir (0,40,300,70)
//   btn_ok (0,70,60,110)  btn_off (60,70,120,110, disabled)  slr (120,70,220,74)
//   nomouse (220,70,240,110)  lblMsg (0,110,300,200)
class Interaction : public HeadlessWindowTest {
 protected:
  void SetUp() override { Open("interact.xml"); }
  Button* Close() { return W().Find<Button>("btn_close"); }
};

TEST_F(Interaction, FindControlGivesTypedAccess) {
  EXPECT_TRUE(W().Find<Button>("btn_ok"));
  EXPECT_TRUE(W().Find<RichEdit>("edit_dir"));
  EXPECT_TRUE(W().Find<Progress>("slr"));
  EXPECT_FALSE(W().Find<Progress>("btn_ok"));
  EXPECT_FALSE(W().FindControl("BTN_OK"));
  EXPECT_FALSE(W().FindControl("nothing"));
  EXPECT_FALSE(W().FindControl(""));
  EXPECT_EQ(W().Find<Button>("btn_close")->Position(), (Rect{265, 5, 295, 35}));
}

TEST_F(Interaction, HoverPressAndClickFollowTheMouse) {
  Button* b = Close();
  ASSERT_TRUE(b);
  struct Step {
    MouseAction action;
    Point at;
    Button::State state;
  } steps[] = {
      {MouseAction::kMove, {280, 20}, Button::kHot},
      {MouseAction::kDown, {280, 20}, Button::kPushed},
      {MouseAction::kMove, {200, 20}, Button::kNormal},  // held, dragged off: not pushed
      {MouseAction::kMove, {281, 21}, Button::kPushed},  // back over it: pushed again
      {MouseAction::kUp, {281, 21}, Button::kHot},
      {MouseAction::kMove, {150, 150}, Button::kNormal},
  };
  for (const Step& s : steps) {
    if (s.action == MouseAction::kMove)
      backend_.MouseMove(W(), s.at);
    if (s.action == MouseAction::kDown)
      backend_.MouseDown(W(), s.at);
    if (s.action == MouseAction::kUp)
      backend_.MouseUp(W(), s.at);
    EXPECT_EQ(b->CurrentState(), s.state) << s.at.x << "," << s.at.y;
  }
  EXPECT_EQ(W().notes, std::vector<std::string>{"click:btn_close"});
}

TEST_F(Interaction, ReleaseOutsideOrOnADisabledButtonDoesNotClick) {
  backend_.MouseMove(W(), {280, 20});
  backend_.MouseDown(W(), {280, 20});
  backend_.MouseMove(W(), {10, 150});
  backend_.MouseUp(W(), {10, 150});
  backend_.Click(W(), {90, 90});    // btn_off, disabled
  backend_.Click(W(), {230, 90});   // a control that ignores the mouse
  backend_.Click(W(), {150, 150});  // text
  EXPECT_TRUE(W().notes.empty());
  EXPECT_EQ(W().Find<Button>("btn_off")->CurrentState(), Button::kDisabled);
  W().Find<Button>("btn_off")->SetEnabled(true);
  backend_.Click(W(), {90, 90});
  EXPECT_EQ(W().notes, std::vector<std::string>{"click:btn_off"});
}

TEST_F(Interaction, CaptionDragsTheWindowExceptOverButtons) {
  W().Move(RectAt(100, 100, 300, 200));
  // A press on the title label drags.
  backend_.MouseDownScreen(W(), {150, 120});
  backend_.MouseMoveScreen(W(), {170, 150});
  backend_.MouseMoveScreen(W(), {180, 160});
  backend_.MouseUpScreen(W(), {180, 160});
  EXPECT_EQ(W().GetRect(), RectAt(130, 140, 300, 200));
  // A press on the button in the caption clicks it and does not move the window.
  Rect before = W().GetRect();
  backend_.Click(W(), {280, 20});
  EXPECT_EQ(W().GetRect(), before);
  EXPECT_EQ(W().notes, std::vector<std::string>{"click:btn_close"});
  // Below the caption nothing drags.
  backend_.MouseDown(W(), {150, 150});
  backend_.MouseMoveScreen(W(), {before.left + 200, before.top + 200});
  backend_.MouseUp(W(), {150, 150});
  EXPECT_EQ(W().GetRect(), before);
}

TEST_F(Interaction, ALostCaptureEndsTheDragAndThePressWithoutAClick) {
  W().Move(RectAt(100, 100, 300, 200));
  backend_.MouseDownScreen(W(), {150, 120});  // the caption
  backend_.MouseMoveScreen(W(), {170, 150});
  backend_.LoseCapture(W());
  backend_.MouseMoveScreen(W(), {250, 250});  // no button held: the window stays
  EXPECT_EQ(W().GetRect(), RectAt(120, 130, 300, 200));
  backend_.MouseDown(W(), {280, 20});  // btn_close
  ASSERT_EQ(Close()->CurrentState(), Button::kPushed);
  backend_.LoseCapture(W());
  EXPECT_NE(Close()->CurrentState(), Button::kPushed);
  backend_.MouseUp(W(), {280, 20});
  EXPECT_TRUE(W().notes.empty()) << "no click";
  backend_.LoseCapture(W());  // with nothing held: nothing happens
  backend_.Click(W(), {280, 20});
  EXPECT_EQ(W().notes, std::vector<std::string>{"click:btn_close"});
}

TEST_F(Interaction, EscapeAndEnterGoToTheDefaultKeyHandlerFirst) {
  backend_.Click(W(), {50, 55});  // focus the text field
  ASSERT_EQ(W().Focused(), W().FindControl("edit_dir"));
  backend_.TypeText(W(), "ab");
  backend_.PressKey(W(), Key::kEscape);
  backend_.PressKey(W(), Key::kReturn);
  EXPECT_EQ(W().default_keys, (std::vector<Key>{Key::kEscape, Key::kReturn}));
  EXPECT_EQ(W().FindControl("edit_dir")->Text(), "ab");
  backend_.RunPending();
  EXPECT_TRUE(W().IsCreated());  // the recording window handles Escape without closing
}

TEST_F(Interaction, TimersFireByIdUntilKilled) {
  EXPECT_TRUE(W().SetTimer(2019, 3000));
  EXPECT_TRUE(W().SetTimer(7, 10));
  EXPECT_TRUE(backend_.FireTimer(W(), 2019));
  EXPECT_TRUE(backend_.FireTimer(W(), 7));
  W().KillTimer(2019);
  EXPECT_FALSE(backend_.FireTimer(W(), 2019));
  EXPECT_EQ(W().timers, (std::vector<int>{2019, 7}));
  EXPECT_FALSE(W().SetTimer(8, 0));
}

TEST_F(Interaction, MoveCentreMinimiseRestore) {
  backend_.SetWorkArea({0, 30, 1000, 830});
  W().CenterOnWorkArea();
  EXPECT_EQ(W().GetRect(), RectAt(350, 330, 300, 200));
  W().Move(RectAt(350, 330, 300, 255));
  EXPECT_EQ(W().GetRect(), RectAt(350, 330, 300, 255));
  EXPECT_EQ(W().Root()->Position(), (Rect{0, 0, 300, 255}));
  backend_.SetWorkArea({0, 0, 200, 100});
  W().CenterOnWorkArea();  // larger than the work area: its top-left stays inside
  EXPECT_EQ(W().GetRect(), RectAt(0, 0, 300, 255));

  EXPECT_TRUE(W().IsShown());
  W().Restore();  // not minimised: nothing changes
  EXPECT_FALSE(W().IsMinimized());
  W().Minimize();
  EXPECT_TRUE(W().IsMinimized());
  W().Restore();
  EXPECT_FALSE(W().IsMinimized());
  W().Hide();
  EXPECT_FALSE(W().IsShown());
}

TEST_F(Interaction, IconFromImageBytes) {
  toolkit_test::UseFixtureSkin();
  auto png = SkinStore::Instance().ReadImage("nine.png");
  ASSERT_TRUE(png);
  const std::uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(W().SetIcon(junk));
  EXPECT_FALSE(backend_.Find(W())->HasIcon());
  EXPECT_TRUE(W().SetIcon(*png));
  EXPECT_TRUE(backend_.Find(W())->HasIcon());
}

TEST_F(Interaction, CloseDestroysAfterTheCurrentEventAndCallsTheFinalHook) {
  W().Close();
  EXPECT_TRUE(W().IsCreated());
  backend_.RunPending();
  EXPECT_FALSE(W().IsCreated());
  EXPECT_EQ(W().final_messages, 1);
  EXPECT_EQ(backend_.Find(W()), nullptr);
}

class PlainWindow : public Window {
 public:
  std::string SkinFile() const override { return "interact.xml"; }
  bool OnCloseRequest() override { return allow_close; }
  void OnFinalMessage() override { finished = true; }
  bool allow_close = true;
  bool finished = false;
};

TEST_F(Interaction, BaseWindowClosesOnEscapeUnlessTheCloseIsRefused) {
  PlainWindow plain;
  ASSERT_TRUE(plain.Create("PLAIN", "plain", kStyleTopmost | kStyleToolWindow));
  auto* native = backend_.Find(plain);
  ASSERT_TRUE(native);
  EXPECT_TRUE(native->Params().topmost);
  EXPECT_TRUE(native->Params().tool_window);
  EXPECT_EQ(native->Params().class_name, "PLAIN");
  plain.allow_close = false;
  backend_.PressKey(plain, Key::kEscape);
  backend_.RunPending();
  EXPECT_TRUE(plain.IsCreated());
  plain.allow_close = true;
  backend_.RequestClose(plain);
  EXPECT_FALSE(plain.IsCreated());
  EXPECT_TRUE(plain.finished);
}

// A main window lives on the heap and deletes itself when its window is gone.
class SelfDeleting : public Window {
 public:
  explicit SelfDeleting(bool& gone) : gone_(gone) {}
  ~SelfDeleting() override { gone_ = true; }
  std::string SkinFile() const override { return "interact.xml"; }
  void Notify(const Notification& n) override {
    if (n.type == "click" && n.SenderName() == "btn_close")
      Close();
  }
  void OnFinalMessage() override { delete this; }

 private:
  bool& gone_;
};

TEST_F(Interaction, AWindowMayDeleteItselfInItsFinalHook) {
  bool gone = false;
  auto* frame = new SelfDeleting(gone);
  ASSERT_TRUE(frame->Create("MAIN", "main", kStyleNormal));
  backend_.Click(*frame, {280, 20});
  EXPECT_FALSE(gone);
  backend_.RunPending();
  EXPECT_TRUE(gone);

  gone = false;
  frame = new SelfDeleting(gone);
  ASSERT_TRUE(frame->Create("MAIN", "main", kStyleNormal));
  frame->Post([] {});
  backend_.RequestClose(*frame);  // the system's close, with work still queued
  EXPECT_TRUE(gone);
  backend_.RunPending();
}

TEST_F(HeadlessWindowTest, SelectingATabPageNotifies) {
  Open("tab.xml");
  auto* tabs = W().Find<TabLayout>("tabs");
  ASSERT_TRUE(tabs);
  EXPECT_TRUE(tabs->SelectItem(1));
  EXPECT_TRUE(tabs->SelectItem(1));
  EXPECT_EQ(W().notes, std::vector<std::string>{"selectchanged:tabs"});
  // The hidden page's button cannot be clicked; the caption (top 30 pixels) drags instead.
  backend_.Click(W(), {10, 10});
  tabs->SelectItem(0);
  backend_.Click(W(), {10, 40});
  backend_.Click(W(), {10, 10});
  EXPECT_EQ(W().notes,
            (std::vector<std::string>{"selectchanged:tabs", "selectchanged:tabs", "click:btn_a"}));
}

}  // namespace
}  // namespace toolkit

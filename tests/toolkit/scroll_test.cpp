// A scrolling list: the wheel, the scroll bar's buttons and thumb, and the drag strip at the
// list's bottom edge (sepheight) with its resize cursor.
#include <gtest/gtest.h>

#include "toolkit/controls/box_layout.h"
#include "window_fixture.h"

namespace toolkit {
namespace {

// scroll_defaults.xml: a 200 x 100 list of four 40-pixel labels (160 in all, 60 to scroll), with
// an 8-pixel bar: up button 0..8, down button 92..100, track 8..92, thumb 52 pixels long.
class Scrolling : public toolkit_test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    Open("scroll_defaults.xml");
    list_ = W().Find<VerticalLayout>("list");
    ASSERT_TRUE(list_);
    ASSERT_TRUE(list_->VerticalScrollBar());
  }
  VerticalLayout* list_ = nullptr;
};

TEST_F(Scrolling, WheelScrollsWithinTheRange) {
  EXPECT_EQ(list_->ScrollRange(), 60);
  struct Step {
    int notches;
    int pos;
  } steps[] = {{-1, 48}, {-1, 60}, {-5, 60}, {2, 0}, {1, 0}};
  for (const Step& s : steps) {
    backend_.Wheel(W(), {50, 50}, s.notches);
    EXPECT_EQ(list_->ScrollPos(), s.pos);
  }
}

TEST_F(Scrolling, ButtonsAndThumb) {
  EXPECT_EQ(list_->VerticalScrollBar()->PartRect(ScrollBar::kThumb), (Rect{192, 8, 200, 60}));
  backend_.Click(W(), {196, 95});
  EXPECT_EQ(list_->ScrollPos(), 8);
  backend_.Click(W(), {196, 3});
  EXPECT_EQ(list_->ScrollPos(), 0);
  backend_.MouseDown(W(), {196, 20});
  backend_.MouseMove(W(), {196, 36});
  EXPECT_EQ(list_->ScrollPos(), 30);
  backend_.MouseMove(W(), {196, 90});
  EXPECT_EQ(list_->ScrollPos(), 60);
  backend_.MouseUp(W(), {196, 90});
  EXPECT_EQ(list_->VerticalScrollBar()->PartRect(ScrollBar::kThumb), (Rect{192, 40, 200, 92}));
}

TEST_F(Scrolling, BottomStripResizesTheList) {
  backend_.MouseMove(W(), {50, 50});
  EXPECT_EQ(backend_.Find(W())->Cursor(), CursorKind::kArrow);
  backend_.MouseMove(W(), {50, 98});
  EXPECT_EQ(backend_.Find(W())->Cursor(), CursorKind::kSizeNS);
  backend_.MouseDown(W(), {50, 98});
  backend_.MouseMove(W(), {50, 78});
  backend_.MouseUp(W(), {50, 78});
  W().LayoutIfNeeded();
  EXPECT_EQ(list_->FixedHeight(), 80);
  backend_.MouseMove(W(), {50, 40});
  EXPECT_EQ(backend_.Find(W())->Cursor(), CursorKind::kArrow);
}

class Filtering : public toolkit_test::RecordingWindow {
 public:
  Filtering() : RecordingWindow("interact.xml") {}
  bool PreTranslate(const InputEvent& e) override {
    ++offered;
    return e.type == InputEvent::Type::kKey && e.key.key == Key::kEscape;
  }
  int offered = 0;
};

TEST_F(Scrolling, PreTranslationSeesEveryEventFirstAndCanConsumeIt) {
  Filtering window;
  ASSERT_TRUE(window.Create("F", "f", kStyleNormal));
  backend_.PressKey(window, Key::kEscape);
  backend_.PressKey(window, Key::kReturn);
  backend_.MouseMove(window, {5, 5});
  EXPECT_EQ(window.offered, 3);
  EXPECT_EQ(window.default_keys, std::vector<Key>{Key::kReturn});
}

}  // namespace
}  // namespace toolkit

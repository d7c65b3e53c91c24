// The main window from the keyboard: the focus starts on each page's main action, Tab walks page 0
// in reading order with the custom-install area closed and open, Space and Enter press the
// focused button (the install button, "Sfoglia...", "Inizia ora"), Escape changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/install_stage.h"
#include "tests/ui/fake_folder_chooser.h"
#include "tests/ui/ui_fixture.h"
#include "toolkit/controls/tab_layout.h"

namespace ui_test {
namespace {

using toolkit::Key;

class MainFrameKeyboardTest : public UiFixture {
 protected:
  std::string Focused() const {
    return frame_->Focused() ? frame_->Focused()->Name() : std::string("(none)");
  }
  std::vector<std::string> Tabs(int presses) {
    std::vector<std::string> names;
    for (int i = 0; i < presses; ++i) {
      backend_.PressKey(*frame_, Key::kTab);
      names.push_back(Focused());
    }
    return names;
  }
  void Space() { backend_.TypeText(*frame_, " "); }
  int Page() const { return frame_->Find<toolkit::TabLayout>("wizard_setup_tab")->CurrentSel(); }
};

TEST_F(MainFrameKeyboardTest, TabWalksPageZeroInReadingOrderFromTheInstallButton) {
  OpenFrame();
  EXPECT_EQ(Focused(), "btn_install");
  EXPECT_EQ(Tabs(6), (std::vector<std::string>{"btn_show_more", "btn_min", "btn_close",
                                               "btn_PrivacyPolicy", "btn_EULA", "btn_install"}));
  // The custom-install area opened from the keyboard keeps the focus at its button's place and
  // adds the folder field and "Sfoglia...".
  backend_.PressKey(*frame_, Key::kTab);
  Space();
  ASSERT_EQ(frame_->GetRect().Height(), 417);
  EXPECT_EQ(Focused(), "btn_hide_more");
  EXPECT_EQ(Tabs(3), (std::vector<std::string>{"edit_dir", "btn_select_dir", "btn_min"}));
  backend_.PressKey(*frame_, Key::kTab, {true, false, false});
  backend_.PressKey(*frame_, Key::kTab, {true, false, false});
  backend_.PressKey(*frame_, Key::kTab, {true, false, false});
  ASSERT_EQ(Focused(), "btn_hide_more");
  backend_.PressKey(*frame_, Key::kReturn);
  EXPECT_EQ(frame_->GetRect().Height(), 357);
  EXPECT_EQ(Focused(), "btn_show_more");
}

TEST_F(MainFrameKeyboardTest, SpaceOnSfogliaOpensTheFolderBrowserAndEscapeChangesNothing) {
  fake_chooser::Reset();
  OpenFrame();
  frame_->SetFocus(frame_->FindControl("btn_show_more"));
  backend_.PressKey(*frame_, Key::kReturn);
  frame_->SetFocus(frame_->FindControl("btn_select_dir"));
  Space();
  EXPECT_EQ(fake_chooser::Requests(), 1);
  EXPECT_TRUE(fake_chooser::Answer(std::nullopt));
  backend_.PressKey(*frame_, Key::kEscape);
  backend_.RunPending();
  ASSERT_FALSE(log_->destroyed);
  EXPECT_EQ(Focused(), "btn_select_dir");
  EXPECT_EQ(frame_->GetRect().Height(), 417);
}

TEST_F(MainFrameKeyboardTest, EnterOnTheInstallButtonInstallsAndTheFinishPageFocusesInizia) {
  log_->worker = [](const std::string&) {
    SendStage(Started);
    SendStage(Completed);
    return true;
  };
  OpenFrame();
  backend_.PressKey(*frame_, Key::kReturn);
  ASSERT_NE(Page(), 0) << "Enter on the focused install button starts the installation";
  ASSERT_TRUE(PumpUntil([this] { return Page() == 2; }));
  EXPECT_EQ(Focused(), "btn_exec");
  EXPECT_EQ(Tabs(3), (std::vector<std::string>{"btn_min", "btn_close", "btn_exec"}));
}

TEST_F(MainFrameKeyboardTest, TheInstallingPageHasNoFocusUntilTab) {
  Gate* gate = &gate_;
  log_->worker = [gate](const std::string&) {
    gate->Wait();
    return true;
  };
  OpenFrame();
  Space();
  ASSERT_EQ(Page(), 1);
  frame_->LayoutIfNeeded();
  EXPECT_EQ(Focused(), "(none)");
  EXPECT_EQ(Tabs(2), (std::vector<std::string>{"btn_hide", "btn_hide"}));
  gate_.Open();
}

}  // namespace
}  // namespace ui_test

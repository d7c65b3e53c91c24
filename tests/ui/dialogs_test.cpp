// The four dialog windows on their own: identity and style, creation on the first showing and
// centring only then, the keys that change nothing, their clicks and what they report, and the
// system close that hides them.
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/dialogs/eula_txt.h"
#include "ui/dialogs/path_message_box.h"
#include "ui/dialogs/privacy_policy_txt.h"
#include "ui/dialogs/smart_message_box.h"

namespace ui_test {
namespace {

using toolkit::RectAt;

// Drives four dialog instances through the headless backend: a test shows a dialog, presses keys,
// clicks or closes it, then checks its visibility, its native window and the bools its callback
// received. Recorder() supplies that callback and appends to reports_, which tests clear before
// the action they measure. PathMessageBox is shown without a callback, so only its visibility and
// native window are checked.
class DialogsTest : public UiFixture {
 protected:
  // The main window is the first window of the process and registers the skin package.
  void SetUp() override {
    UiFixture::SetUp();
    OpenFrame();
  }
  // The callable keeps a pointer to the fixture, so it must not be called once the current test
  // has ended.
  std::function<void(bool)> Recorder() {
    return [this](bool value) { reports_.push_back(value); };
  }
  // Holds one entry per report, so comparing the whole vector catches a duplicate report as well
  // as a wrong value.
  std::vector<bool> reports_;
};

TEST_F(DialogsTest, IdentityStyleSizeAndCentring) {
  struct Case {
    DialogWindow* dialog;
    const char* className;
    const char* title;
    bool topmost;
    int width;
    int height;
  };
  const Case cases[] = {
      {&eulaTxt::Instance(), "EULA_TXT", "eulaTxt", true, 770, 555},
      {&privacypolicyTxt::Instance(), "PRIVACY_POLICY_TXT", "privacypolicyTxt", true, 750, 555},
      {&SmartMessageBox::Instance(), "SMART_MESSAGE_BOX", "SmartMessageBox", true, 330, 180},
      {&PathMessageBox::Instance(), "PATH_MESSAGE_BOX", "PathMessageBox", false, 430, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    // Each dialog may have only one row: a second row would already find the window made by the
    // first.
    EXPECT_EQ(Native(c.className), nullptr) << "no window before the first showing";
    ASSERT_TRUE(c.dialog->ShowDialog());
    toolkit::headless::HeadlessWindow* native = Native(c.className);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->Params().title, c.title);
    EXPECT_EQ(native->Params().topmost, c.topmost);
    EXPECT_TRUE(native->Params().tool_window) << "no taskbar button";
    EXPECT_TRUE(native->IsShown());
    EXPECT_TRUE(native->IsActive());
    // Integer division rounds an odd remainder down: for 770 x 555 the corner is (575, 242), from
    // 1150 / 2 and 485 / 2.
    EXPECT_EQ(c.dialog->GetRect(),
              RectAt((1920 - c.width) / 2, (1040 - c.height) / 2, c.width, c.height));

    // Escape and Enter change nothing.
    backend_.PressKey(*c.dialog, toolkit::Key::kEscape);
    backend_.PressKey(*c.dialog, toolkit::Key::kReturn);
    // Runs whatever the two keys may have queued, so a delayed hide would show in the checks
    // below.
    backend_.RunPending();
    EXPECT_TRUE(c.dialog->IsShown());
    EXPECT_EQ(Native(c.className), native);

    // Hidden and shown again: the same window, where it was left.
    c.dialog->Move(RectAt(10, 20, c.width, c.height));
    c.dialog->Hide();
    ASSERT_TRUE(c.dialog->ShowDialog());
    EXPECT_EQ(Native(c.className), native);
    // No centred corner in the table is (10, 20), so centring again on the second showing would
    // fail here.
    EXPECT_EQ(c.dialog->GetRect(), RectAt(10, 20, c.width, c.height));
  }
}

TEST_F(DialogsTest, ClicksAndWhatTheyReport) {
  struct Case {
    ReportingDialog* dialog;
    const char* control;
    bool report;
    bool shownAfter;
  };
  const Case cases[] = {
      {&eulaTxt::Instance(), "btn_close", false, false},
      {&privacypolicyTxt::Instance(), "btn_close", false, false},
      {&SmartMessageBox::Instance(), "btn_close", false, false},
      {&SmartMessageBox::Instance(), "btn_cancel", false, false},
      {&SmartMessageBox::Instance(), "btn_ok", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    reports_.clear();
    ASSERT_TRUE(c.dialog->ShowDialog(Recorder()));
    ASSERT_TRUE(Click(*c.dialog, c.control));
    EXPECT_EQ(reports_, std::vector<bool>{c.report});
    // For btn_ok the box is still open here, so its next ShowDialog calls act on a visible dialog.
    EXPECT_EQ(c.dialog->IsShown(), c.shownAfter);
    // Each showing stores a new callable; the old one hears nothing more.
    bool old = false;
    // The callable refers to a local of this pass; the next showing replaces it before that local
    // goes away.
    ASSERT_TRUE(c.dialog->ShowDialog([&old](bool) { old = true; }));
    ASSERT_TRUE(c.dialog->ShowDialog(Recorder()));
    // Drops the first click's entry; otherwise the size below would be 2.
    reports_.clear();
    ASSERT_TRUE(Click(*c.dialog, c.control));
    EXPECT_FALSE(old);
    EXPECT_EQ(reports_.size(), 1u);
    c.dialog->Hide();
  }
}

TEST_F(DialogsTest, SystemCloseHidesAndReportsFalse) {
  // The three pointers have different types, so the list must name their common base.
  for (ReportingDialog* dialog : std::initializer_list<ReportingDialog*>{
           &eulaTxt::Instance(), &privacypolicyTxt::Instance(), &SmartMessageBox::Instance()}) {
    reports_.clear();
    ASSERT_TRUE(dialog->ShowDialog(Recorder()));
    // Taken before the close, so the later comparison also detects a window that was destroyed and
    // made again.
    toolkit::headless::HeadlessWindow* native = Native(*dialog);
    SystemClose(*dialog);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(Native(*dialog), native) << "hidden, not destroyed";
    EXPECT_EQ(reports_, std::vector<bool>{false});
  }
  PathMessageBox& notice = PathMessageBox::Instance();
  ASSERT_TRUE(notice.ShowDialog());
  SystemClose(notice);
  EXPECT_FALSE(notice.IsShown());
  EXPECT_NE(Native(notice), nullptr);
}

TEST_F(DialogsTest, FolderNoticeHidesOnEitherButton) {
  PathMessageBox& notice = PathMessageBox::Instance();
  // Both passes need their own showing, because the first button leaves the notice hidden.
  for (const char* control : {"btn_ok", "btn_close"}) {
    SCOPED_TRACE(control);
    ASSERT_TRUE(notice.ShowDialog());
    ASSERT_TRUE(Click(notice, control));
    EXPECT_FALSE(notice.IsShown());
  }
}

}  // namespace
}  // namespace ui_test

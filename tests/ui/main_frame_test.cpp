// The main window's first page driven through injected clicks and keys: the click table, the
// window heights, the folder check and its notice, the folder browser, the dialogs it opens and
// the closing paths before an installation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/code_page.h"
#include "tests/ui/fake_folder_chooser.h"
#include "tests/ui/ui_fixture.h"
#include "toolkit/controls/tab_layout.h"
#include "ui/dialogs/eula_txt.h"
#include "ui/dialogs/path_message_box.h"
#include "ui/dialogs/privacy_policy_txt.h"
#include "ui/dialogs/smart_message_box.h"

namespace ui_test {
namespace {

using toolkit::Rect;
using toolkit::RectAt;

// Drives the main window's first page through clicks and keys sent to the headless backend and
// checks what the user would see. A test opens the window with OpenFrame, acts through Click and
// then reads controls, the window rectangle, native windows or files under the fake drives. What
// happens after the install button arrives later, through the shared log_: the folder being
// installed into appears there once the loop has been pumped, so tests wait with PumpUntil before
// reading it. Dialogs are reached through their Instance() singletons, whose windows are hidden
// and shown again within a test.
constexpr char kDefaultFolder[] = "C:\\Program Files (x86)";

class MainFrameTest : public UiFixture {
 protected:
  // A control that does not exist counts as not shown, so a negative check does not tell hidden
  // from absent; the same names are therefore also expected to be shown at some other point.
  bool Shown(const char* control) const {
    const toolkit::Control* c = frame_->FindControl(control);
    return c != nullptr && c->IsVisibleInTree();
  }
  bool Enabled(const char* control) const {
    const toolkit::Control* c = frame_->FindControl(control);
    return c != nullptr && c->IsEnabled();
  }
  int Page() const { return frame_->Find<toolkit::TabLayout>("wizard_setup_tab")->CurrentSel(); }
  // The control is used without a null check, so the window must be open and its layout must
  // contain edit_dir.
  std::string Field() const { return frame_->FindControl("edit_dir")->Text(); }
  void SetField(const std::string& utf8) { frame_->FindControl("edit_dir")->SetText(utf8); }
  // A file that cannot be opened reads as an empty string, so a missing file fails the comparison
  // with the expected bytes instead of throwing.
  std::string ReadFile(const std::string& native) const {
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The rectangle the program's start gives the main window on the default work area.
  static Rect StartRect(int height = 357) { return RectAt((1920 - 658) / 2, 341, 658, height); }
};

TEST_F(MainFrameTest, OpensOnPageZeroWithTheDefaultFolder) {
  OpenFrame();
  // With the default work area this is left (1920 - 658) / 2 = 631, top 341, 658 wide and 357
  // high.
  EXPECT_EQ(frame_->GetRect(), StartRect());
  EXPECT_EQ(Page(), 0);
  EXPECT_EQ(Field(), kDefaultFolder);
  for (const char* control : {"btn_close", "btn_min", "logo_png", "btn_show_more"}) {
    EXPECT_TRUE(Shown(control)) << control;
  }
  EXPECT_FALSE(Shown("more_config_info"));
  EXPECT_FALSE(Shown("btn_hide_more"));
}

TEST_F(MainFrameTest, CustomInstallAreaChangesTheHeightOnly) {
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));
  // The area adds 60 at the bottom, 357 + 60 = 417; left and top stay as they were, so the window
  // is not centred again for its new height.
  EXPECT_EQ(frame_->GetRect(), StartRect(417));
  EXPECT_TRUE(Shown("more_config_info"));
  EXPECT_TRUE(Shown("btn_hide_more"));
  EXPECT_FALSE(Shown("btn_show_more"));

  ASSERT_TRUE(Click(*frame_, "btn_hide_more"));
  EXPECT_EQ(frame_->GetRect(), StartRect());
  EXPECT_FALSE(Shown("more_config_info"));
  EXPECT_TRUE(Shown("btn_show_more"));
  EXPECT_FALSE(Shown("btn_hide_more"));

  // After the window was dragged elsewhere, the area keeps that place too.
  frame_->Move(RectAt(40, 30, 658, 357));
  // The window now has a place that centring would not give, so a change that recomputed the
  // position instead of only the height would show here.
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));
  EXPECT_EQ(frame_->GetRect(), RectAt(40, 30, 658, 417));
  ASSERT_TRUE(Click(*frame_, "btn_hide_more"));
  EXPECT_EQ(frame_->GetRect(), RectAt(40, 30, 658, 357));
}

TEST_F(MainFrameTest, EscapeAndEnterChangeNothingAndMinimiseKeepsThePage) {
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));
  backend_.PressKey(*frame_, toolkit::Key::kEscape);
  backend_.PressKey(*frame_, toolkit::Key::kReturn);
  // Whatever the two keys may have queued runs now, so a close that was merely posted would be
  // seen by the check that follows. That check is an ASSERT because the later lines use frame_,
  // which must not be touched once the window is destroyed.
  backend_.RunPending();
  ASSERT_FALSE(log_->destroyed);
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_EQ(frame_->GetRect(), StartRect(417));
  EXPECT_EQ(Page(), 0);

  ASSERT_TRUE(Click(*frame_, "btn_min"));
  EXPECT_TRUE(frame_->IsMinimized());
  EXPECT_EQ(Page(), 0);
}

TEST_F(MainFrameTest, InstallButtonWithTheAreaShown) {
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));
  ASSERT_TRUE(Click(*frame_, "btn_install"));
  // Pressing install first closes the custom area, 417 - 60 = 357, and the installing page then
  // adds 55, which gives 412. The top edge stays at 341 throughout.
  EXPECT_EQ(frame_->GetRect(), StartRect(412)) << "60 lower, then 55 higher";
  EXPECT_EQ(Page(), 1);
  for (const char* control : {"btn_close", "btn_min", "logo_png"}) {
    EXPECT_FALSE(Shown(control)) << control;
  }
  // The escaped bytes are the UTF-8 form of two ellipsis characters in a row.
  EXPECT_EQ(frame_->FindControl("progress_tip")->Text(),
            "Avvia download iniziale \xE2\x80\xA6\xE2\x80\xA6");
  EXPECT_EQ(Native(*frame_)->Timers().at(MainFrame::kSlideTimer), 3000);
  // The fake worker returned at once; the window can close.
  ASSERT_TRUE(PumpUntil([this] { return !log_->productFolder.empty(); }));
  // The product's own folder name is appended to the field's text with a backslash between them;
  // the installation gets that longer path and not the text of the field.
  EXPECT_EQ(log_->productFolder, "C:\\Program Files (x86)\\Tessaron Pellomar Transfer");
  // The folder check writes this small file into the product folder to prove that it is writable,
  // and the file is still there when the installation runs.
  EXPECT_EQ(ReadFile(OnDriveC("Program Files (x86)/Tessaron Pellomar Transfer/.lifile")), "09");
}

TEST_F(MainFrameTest, FailedFolderChecksShowTheOneFolderNotice) {
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the window opens. A plain file in the place of a folder makes creating the product
  // folder below it fail.
  std::ofstream(OnDriveC("a-file.txt")) << "not a folder";
  // A directory takes the very path of the test file. The product folder therefore exists and only
  // the writing of .lifile can fail, which separates this case from the one before.
  std::filesystem::create_directories(OnDriveC("Locked/Tessaron Pellomar Transfer/.lifile"));
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));
  struct Case {
    const char* what;
    std::string field;
  };
  // Each row fails for a different reason, yet all must end in the same notice. The last one holds
  // a character from the code page's reach, U+00E0, followed by U+4E2D, which it lacks.
  const Case cases[] = {
      {"missing", "C:\\Missing"},
      {"empty", ""},
      {"the product folder cannot be made", "C:\\a-file.txt"},
      {"the test file cannot be written", "C:\\Locked"},
      {"a character the code page lacks", "C:\\Citt\xC3\xA0\xE4\xB8\xAD"},
  };
  toolkit::headless::HeadlessWindow* notice = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetField(c.field);
    ASSERT_TRUE(Click(*frame_, "btn_install"));
    toolkit::headless::HeadlessWindow* now = Native("PATH_MESSAGE_BOX");
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->IsShown());
    if (notice != nullptr) {
      // The pointer from the previous row is compared, so a notice that was destroyed and made
      // anew for each failure would be caught.
      EXPECT_EQ(now, notice) << "the same window each time";
    }
    notice = now;
    EXPECT_EQ(Page(), 0);
    EXPECT_EQ(frame_->GetRect(), StartRect(417));
    // The refused text stays in the field, where the user can correct it, instead of falling back
    // to the default folder.
    EXPECT_EQ(Field(), c.field);
    ASSERT_TRUE(Click(PathMessageBox::Instance(), "btn_ok"));
    EXPECT_FALSE(now->IsShown());
  }
  EXPECT_TRUE(log_->productFolder.empty()) << "no installation started";
  // The check must not create the chosen folder itself: only the product folder below an existing
  // one is made.
  EXPECT_FALSE(std::filesystem::exists(OnDriveC("Missing")));
}

TEST_F(MainFrameTest, TypedFolderIsTheOneInstalledInto) {
  std::filesystem::create_directories(OnDriveC("Giochi e app"));
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));
  ASSERT_TRUE(Click(*frame_, "edit_dir"));
  // Selecting everything first makes the typed text replace the default folder; otherwise it would
  // be inserted into the existing path.
  backend_.PressKey(*frame_, toolkit::Key::kA, {.ctrl = true});
  backend_.TypeText(*frame_, "C:\\Giochi e app");
  ASSERT_TRUE(Click(*frame_, "btn_install"));
  // The worker posts the folder to the user-interface thread, so it is empty until the loop has
  // run that notification.
  ASSERT_TRUE(PumpUntil([this] { return !log_->productFolder.empty(); }));
  EXPECT_EQ(log_->productFolder, "C:\\Giochi e app\\Tessaron Pellomar Transfer");
  EXPECT_EQ(ReadFile(OnDriveC("Giochi e app/Tessaron Pellomar Transfer/.lifile")), "09");
}

TEST_F(MainFrameTest, FolderBrowser) {
  std::filesystem::create_directories(Root() + "/drive_d/Giochi");
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));

  ASSERT_TRUE(Click(*frame_, "btn_select_dir"));
  EXPECT_EQ(fake_chooser::Requests(), 1);
  EXPECT_EQ(fake_chooser::LastTitle(), u"Seleziona la directory di installazione");
  // An empty optional stands for the user cancelling the browser.
  ASSERT_TRUE(fake_chooser::Answer(std::nullopt));
  EXPECT_EQ(Field(), kDefaultFolder) << "cancelled: nothing changes";

  ASSERT_TRUE(Click(*frame_, "btn_select_dir"));
  // The main window stays usable while the browser is open.
  ASSERT_TRUE(Click(*frame_, "btn_hide_more"));
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));
  EXPECT_EQ(frame_->GetRect(), StartRect(417));
  ASSERT_TRUE(fake_chooser::Answer(u"D:\\Giochi"));
  EXPECT_EQ(Field(), "D:\\Giochi");

  // Picked after the install button was pressed: ignored, the installation keeps its folder.
  ASSERT_TRUE(Click(*frame_, "btn_select_dir"));
  // The earlier pick left D:\Giochi in the field. Putting the default back makes the final check
  // meaningful, since an applied pick and an ignored one now give different texts.
  SetField(kDefaultFolder);
  ASSERT_TRUE(Click(*frame_, "btn_install"));
  // The request outlives the page change and can still be answered; only its result is dropped.
  ASSERT_TRUE(fake_chooser::Answer(u"D:\\Giochi"));
  EXPECT_EQ(Field(), kDefaultFolder);
  ASSERT_TRUE(PumpUntil([this] { return !log_->productFolder.empty(); }));
  EXPECT_EQ(log_->productFolder, "C:\\Program Files (x86)\\Tessaron Pellomar Transfer");
}

TEST_F(MainFrameTest, ADriveRootIsUsedAsPicked) {
  std::filesystem::create_directories(Root() + "/drive_d");
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));
  ASSERT_TRUE(Click(*frame_, "btn_select_dir"));
  ASSERT_TRUE(fake_chooser::Answer(u"D:\\"));
  ASSERT_TRUE(Click(*frame_, "btn_install"));
  ASSERT_TRUE(PumpUntil([this] { return !log_->productFolder.empty(); }));
  // As typed: the root's own backslash stays, so two follow each other.
  EXPECT_EQ(log_->productFolder, "D:\\\\Tessaron Pellomar Transfer");
  // The doubled backslash does no harm to the path: the file lands directly below the root of the
  // drive.
  EXPECT_EQ(ReadFile(Root() + "/drive_d/Tessaron Pellomar Transfer/.lifile"), "09");
}

TEST_F(MainFrameTest, DialogsDisableTheirButtonUntilTheyReport) {
  OpenFrame();
  struct Case {
    const char* button;
    const char* className;
    toolkit::Window* dialog;
  };
  const Case cases[] = {
      {"btn_EULA", "EULA_TXT", &eulaTxt::Instance()},
      {"btn_PrivacyPolicy", "PRIVACY_POLICY_TXT", &privacypolicyTxt::Instance()},
      {"btn_close", "SMART_MESSAGE_BOX", &SmartMessageBox::Instance()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(Click(*frame_, c.button));
    EXPECT_FALSE(Enabled(c.button));
    ASSERT_NE(Native(c.className), nullptr);
    EXPECT_TRUE(c.dialog->IsShown());
    const Rect placed = c.dialog->GetRect();
    // A disabled button does not open the window again.
    c.dialog->Move(placed.Offset(-100, -50));
    // Hiding the window directly does not count as the dialog's report, so the button stays
    // disabled. The next click can then show that it opens nothing.
    c.dialog->Hide();
    ASSERT_TRUE(Click(*frame_, c.button));
    EXPECT_FALSE(c.dialog->IsShown());
    c.dialog->Show();
    // Closing through the dialog's own button is what reports back and enables the main window's
    // button again. The dialog has to be shown first, because Click refuses a hidden window.
    ASSERT_TRUE(Click(*c.dialog, "btn_close"));
    EXPECT_FALSE(c.dialog->IsShown());
    EXPECT_TRUE(Enabled(c.button));
    // Shown again: where it was left, not centred again.
    ASSERT_TRUE(Click(*frame_, c.button));
    EXPECT_EQ(c.dialog->GetRect(), placed.Offset(-100, -50));
    ASSERT_TRUE(Click(*c.dialog, "btn_close"));
  }
}

TEST_F(MainFrameTest, ADialogTheSystemRefusesGivesItsButtonBack) {
  OpenFrame();
  backend_.RefuseNewWindows(true);
  for (const char* button : {"btn_EULA", "btn_PrivacyPolicy", "btn_close"}) {
    ASSERT_TRUE(Click(*frame_, button));
    // The button is disabled while its dialog is open, so a dialog that could not be made has to
    // give it back; otherwise the user could not try again.
    EXPECT_TRUE(Enabled(button)) << button;
  }
  backend_.RefuseNewWindows(false);
  ASSERT_TRUE(Click(*frame_, "btn_EULA"));
  EXPECT_TRUE(eulaTxt::Instance().IsShown()) << "a later try makes the window";
  EXPECT_FALSE(Enabled("btn_EULA"));
}

TEST_F(MainFrameTest, ExitConfirmationAnnullaThenSi) {
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_close"));
  SmartMessageBox& box = SmartMessageBox::Instance();
  ASSERT_TRUE(Click(box, "btn_cancel"));
  EXPECT_FALSE(box.IsShown());
  EXPECT_TRUE(Enabled("btn_close"));
  EXPECT_FALSE(log_->destroyed);

  ASSERT_TRUE(Click(*frame_, "btn_close"));
  ASSERT_TRUE(Click(box, "btn_ok"));
  EXPECT_TRUE(box.IsShown()) << "the box stays while the program ends";
  ASSERT_TRUE(PumpUntil([this] { return log_->destroyed; }));
  // The lookup goes by class name because frame_ no longer points to a live window here.
  EXPECT_EQ(Native(MainFrame::kClassName), nullptr);
  EXPECT_EQ(backend_.quits, std::vector<int>{0});
}

TEST_F(MainFrameTest, SystemCloseOnPageZeroEndsWithoutAQuestion) {
  OpenFrame();
  SystemClose(*frame_);
  EXPECT_TRUE(log_->destroyed);
  // No native window of that class exists, so the box was not even created, let alone shown and
  // hidden.
  EXPECT_EQ(Native("SMART_MESSAGE_BOX"), nullptr);
  EXPECT_EQ(backend_.quits, std::vector<int>{0});
}

}  // namespace
}  // namespace ui_test

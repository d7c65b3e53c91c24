// The main window during and after an installation, with a fake worker on a real worker thread:
// the hand-over of thousands of notifications in order, the stage table, the slides, the error
// display with the download guide, the finish page, the product start, and every closing path
// while the worker runs or reports (also run under ThreadSanitizer).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "install/install_stage.h"
#include "platform/desktop_start.h"
#include "product/service_endpoints.h"
#include "tests/support/recording_program.h"
#include "tests/ui/ui_fixture.h"
#include "toolkit/controls/progress.h"
#include "toolkit/controls/tab_layout.h"
#include "ui/dialogs/smart_message_box.h"

namespace ui_test {
namespace {

using Display = std::vector<std::pair<int, std::string>>;
using test_support::RecordingProgram;

constexpr char kClosingNote[] = " \xE2\x80\x93 chiusura al termine dell'installazione";

class InstallDisplayTest : public UiFixture {
 protected:
  // Opens the window and presses the install button with the default folder.
  void StartInstalling() {
    OpenFrame();
    ASSERT_TRUE(Click(*frame_, "btn_install"));
    ASSERT_EQ(Page(), 1);
  }
  int Page() const { return frame_->Find<toolkit::TabLayout>("wizard_setup_tab")->CurrentSel(); }
  bool Shown(const char* control) const { return frame_->FindControl(control)->IsVisibleInTree(); }
  std::string Tip() const { return frame_->FindControl("progress_tip")->Text(); }
  std::string Slide() const { return frame_->FindControl("progress_png")->BkImage().file; }
  int Height() const { return frame_->GetRect().Height(); }
  // A worker that starts, waits for gate_ and completes.
  void CompleteWhenTheGateOpens() {
    log_->worker = [this](const std::string&) {
      SendStage(Started);
      gate_.Wait();
      SendStage(Completed);
      return true;
    };
  }
  bool SlideTimerSet() const {
    return Native(*frame_)->Timers().count(MainFrame::kSlideTimer) == 1;
  }
  // Waits until the window has applied `count` notifications.
  bool Applied(std::size_t count) {
    return PumpUntil([this, count] { return log_->shown.size() >= count; });
  }
  std::string ProductNative(const std::string& file = "") const {
    return OnDriveC("Program Files (x86)/Tessaron Pellomar Transfer" +
                    (file.empty() ? "" : "/" + file));
  }
};

TEST_F(InstallDisplayTest, BurstOfNotificationsAppliedInOrder) {
  constexpr int kBurst = 5000;
  log_->worker = [](const std::string&) {
    SendStage(Started);
    SendStage(Downloading);
    for (int i = 0; i < kBurst; ++i) {
      SendProgress(5 + i % 81);
    }
    SendStage(Unpacking);
    SendStage(CreatingShortcuts);
    SendStage(Registering);
    SendStage(Completed);
    return true;
  };
  Display expected = {{2, "2%"}, {5, "5%"}};
  for (int i = 0; i < kBurst; ++i) {
    expected.emplace_back(5 + i % 81, std::to_string(5 + i % 81) + "%");
  }
  expected.insert(expected.end(), {{85, "85%"}, {95, "95%"}, {98, "98%"}, {98, "98%"}});

  StartInstalling();
  ASSERT_TRUE(Applied(expected.size()));
  EXPECT_EQ(log_->shown, expected);
  // The finish page.
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(Height(), 357);
  EXPECT_EQ(frame_->GetRect().Width(), 658);
  for (const char* control : {"btn_close", "btn_min", "logo_png"}) {
    EXPECT_TRUE(Shown(control)) << control;
  }
  EXPECT_FALSE(SlideTimerSet());
  EXPECT_EQ(frame_->FindControl("progress_pos")->Text(), "");
}

TEST_F(InstallDisplayTest, ValuesOutsideTheBarAndAnUnknownStage) {
  log_->worker = [](const std::string&) {
    SendProgress(-5);
    SendProgress(150);
    SendStage(7);  // never sent by the controller: taken as completion
    return true;
  };
  StartInstalling();
  ASSERT_TRUE(Applied(3));
  EXPECT_EQ(log_->shown, (Display{{0, "-5%"}, {100, "150%"}, {100, "150%"}}));
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(Height(), 357);
}

TEST_F(InstallDisplayTest, SlidesEveryTickUntilCompletion) {
  CompleteWhenTheGateOpens();
  StartInstalling();
  EXPECT_EQ(Slide(), "bg0.jpg");
  std::vector<std::string> slides;
  for (int tick = 0; tick < 4; ++tick) {  // 12 s of the 3000 ms timer
    ASSERT_TRUE(backend_.FireTimer(*frame_, MainFrame::kSlideTimer));
    slides.push_back(Slide());
  }
  EXPECT_EQ(slides, (std::vector<std::string>{"bg1.jpg", "bg2.jpg", "bg0.jpg", "bg1.jpg"}));
  gate_.Open();
  ASSERT_TRUE(PumpUntil([this] { return Page() == 2; }));
  EXPECT_FALSE(backend_.FireTimer(*frame_, MainFrame::kSlideTimer)) << "no slide after the end";
}

// A window manager may answer the first of two quick resizes after the second and leave the
// window at the older height; the finish page still gets its own height, not a step from that one.
TEST_F(InstallDisplayTest, TheFinishPageHasItsHeightAfterTheSystemLeftAnOlderOne) {
  CompleteWhenTheGateOpens();
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_show_more"));
  ASSERT_TRUE(Click(*frame_, "btn_install"));
  ASSERT_EQ(Height(), 412);
  toolkit::Rect older = frame_->GetRect();
  older.bottom = older.top + 357;
  Native(*frame_)->SetRect(older);  // the system's late answer to an earlier request
  gate_.Open();
  ASSERT_TRUE(PumpUntil([this] { return Page() == 2; }));
  EXPECT_EQ(Height(), 357);
}

TEST_F(InstallDisplayTest, ErrorDisplayOpensTheDownloadGuideOnce) {
  struct Case {
    int code;
    const char* text;
  };
  for (const Case& c : {Case{DownloadFailed, "Errore di download"},
                        Case{UnpackFailed, "Errore di decompressione"}}) {
    SCOPED_TRACE(c.text);
    const std::string record = InstallFakeBrowser();
    log_ = std::make_shared<FrameLog>();
    log_->worker = [code = c.code](const std::string&) {
      SendStage(Started);
      SendStage(Downloading);
      SendProgress(45);
      SendStage(code);
      return false;
    };
    StartInstalling();
    ASSERT_TRUE(Click(*frame_, "btn_hide"));  // minimised: stays so after a failure
    ASSERT_TRUE(Applied(4));
    EXPECT_EQ(Tip(), c.text);
    EXPECT_EQ(frame_->Find<toolkit::Progress>("slr_progress")->Value(), 45);
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(Height(), 412);
    EXPECT_TRUE(frame_->IsMinimized());
    EXPECT_FALSE(Shown("btn_close"));
    ASSERT_TRUE(backend_.FireTimer(*frame_, MainFrame::kSlideTimer)) << "the slides go on";
    EXPECT_EQ(Slide(), "bg1.jpg");

    const auto runs = RecordingProgram::WaitForRuns(record, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, std::vector<std::string>{DownloadGuideUrl()});
    SystemClose(*frame_);  // failed: closes once the worker has ended
    ASSERT_TRUE(PumpUntil([this] { return log_->destroyed; }));
    usleep(200000);
    EXPECT_EQ(RecordingProgram::Runs(record).size(), 1u) << "the browser opened once";
    std::filesystem::remove_all(record);
  }
}

TEST_F(InstallDisplayTest, CompletionRestoresAMinimisedWindowAndStartsTheProduct) {
  log_->worker = [this](const std::string& productFolder) {
    SendStage(Started);
    gate_.Wait();
    SendStage(Completed);
    (void)productFolder;
    usleep(100000);  // the final report
    return true;
  };
  StartInstalling();
  ASSERT_TRUE(Click(*frame_, "btn_hide"));
  ASSERT_TRUE(frame_->IsMinimized());
  gate_.Open();
  ASSERT_TRUE(PumpUntil([this] { return Page() == 2; }));
  EXPECT_FALSE(frame_->IsMinimized());

  const std::string record = Root() + "/product-runs";
  ASSERT_TRUE(RecordingProgram::Install(ProductNative("Tessaron Pellomar Transfer.exe"), record));
  ASSERT_TRUE(Click(*frame_, "btn_exec"));
  ASSERT_TRUE(PumpUntil([this] { return log_->destroyed; }));
  EXPECT_EQ(backend_.quits, std::vector<int>{0});
  const auto runs = RecordingProgram::WaitForRuns(record, 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].folder, std::filesystem::canonical(ProductNative()).string());
  EXPECT_EQ(runs[0].self, ProductNative("Tessaron Pellomar Transfer.exe"));
  EXPECT_TRUE(runs[0].args.empty());
}

// Run as administrator, the window starts the browser and the product through the desktop's
// shell, so they run as the signed-in user: with the command line and folder a direct start would
// give them.
TEST_F(InstallDisplayTest, AsAdministratorTheShellStartsTheBrowserAndTheProduct) {
  std::vector<std::string> shellStarts;
  platform::SetDesktopShellForTesting(
      true,
      [&](const std::string& program, const std::string& parameters, const std::string& folder) {
        shellStarts.push_back(program + "|" + parameters + "|" + folder);
        return std::string();
      });
  const std::string browserRecord = InstallFakeBrowser();
  log_->worker = [](const std::string&) {
    SendStage(Started);
    SendStage(DownloadFailed);
    return false;
  };
  StartInstalling();
  ASSERT_TRUE(Applied(2));
  EXPECT_EQ(shellStarts,
            std::vector<std::string>{"C:\\Browser\\browser.exe|\"" + DownloadGuideUrl() + "\"|"});
  SystemClose(*frame_);
  ASSERT_TRUE(log_->destroyed);

  shellStarts.clear();
  log_ = std::make_shared<FrameLog>();
  log_->worker = [](const std::string&) {
    SendStage(Completed);
    return true;
  };
  StartInstalling();
  ASSERT_TRUE(PumpUntil([this] { return Page() == 2; }));
  const std::string productRecord = Root() + "/product-runs";
  ASSERT_TRUE(
      RecordingProgram::Install(ProductNative("Tessaron Pellomar Transfer.exe"), productRecord));
  ASSERT_TRUE(Click(*frame_, "btn_exec"));
  ASSERT_TRUE(PumpUntil([this] { return log_->destroyed; }));
  const std::string folder = "C:\\Program Files (x86)\\Tessaron Pellomar Transfer";
  EXPECT_EQ(shellStarts,
            std::vector<std::string>{folder + "\\Tessaron Pellomar Transfer.exe||" + folder});
  platform::SetDesktopShellForTesting(false, nullptr);
  usleep(200000);
  EXPECT_TRUE(RecordingProgram::Runs(browserRecord).empty()) << "nothing was started directly";
  EXPECT_TRUE(RecordingProgram::Runs(productRecord).empty()) << "nothing was started directly";
}

TEST_F(InstallDisplayTest, ProductThatDoesNotStartStillCloses) {
  log_->worker = [](const std::string&) {
    SendStage(Completed);
    return true;
  };
  StartInstalling();
  ASSERT_TRUE(PumpUntil([this] { return Page() == 2; }));
  ASSERT_TRUE(Click(*frame_, "btn_exec"));  // no product executable there
  ASSERT_TRUE(PumpUntil([this] { return log_->destroyed; }));
  EXPECT_EQ(backend_.quits, std::vector<int>{0});
}

// A close asked for while the worker runs: remembered, said in progress_tip, and carried out by
// the window itself once the worker has ended; the installation runs to its end.
TEST_F(InstallDisplayTest, SystemCloseWhileInstallingWaitsForTheWorker) {
  log_->worker = [this](const std::string&) {
    SendStage(Started);
    SendProgress(40);
    gate_.Wait();
    SendProgress(85);
    SendStage(Unpacking);
    SendStage(Completed);
    return true;
  };
  StartInstalling();
  ASSERT_TRUE(Applied(2));
  SystemClose(*frame_);
  SystemClose(*frame_);  // asked twice: still one close
  backend_.RunPending();
  ASSERT_FALSE(log_->destroyed);
  EXPECT_EQ(Tip(), std::string("40%") + kClosingNote);
  EXPECT_TRUE(backend_.quits.empty());

  gate_.Open();
  ASSERT_TRUE(PumpUntil([this] { return log_->destroyed; }));
  EXPECT_EQ(backend_.quits, std::vector<int>{0});
  ASSERT_EQ(log_->shown.size(), 5u) << "every notification was applied";
  EXPECT_EQ(log_->shown[3], (std::pair<int, std::string>{85, std::string("85%") + kClosingNote}));
}

TEST_F(InstallDisplayTest, YesFromAQuestionAskedBeforeTheInstallButton) {
  log_->worker = [this](const std::string&) {
    SendStage(Started);
    gate_.Wait();
    SendStage(DownloadFailed);
    return false;
  };
  InstallFakeBrowser();
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_close"));  // the question is not modal
  ASSERT_TRUE(Click(*frame_, "btn_install"));
  ASSERT_TRUE(Applied(1));
  SmartMessageBox& box = SmartMessageBox::Instance();
  ASSERT_TRUE(Click(box, "btn_ok"));
  backend_.RunPending();
  ASSERT_FALSE(log_->destroyed);
  EXPECT_FALSE(box.IsShown()) << "answered: the question goes";
  EXPECT_EQ(Tip(), std::string("2%") + kClosingNote);

  gate_.Open();
  ASSERT_TRUE(PumpUntil([this] { return log_->destroyed; }));
  EXPECT_EQ(backend_.quits, std::vector<int>{0});
  EXPECT_EQ(log_->shown.back().second, std::string("Errore di download") + kClosingNote);
}

// After its last stage the worker still sends the end report and removes the set-aside copy of
// the previous installation. Every way of closing then hides the program's windows at once
// (starting the product where asked) and ends the program when the worker has ended: the
// user-interface thread never waits for the worker.
TEST_F(InstallDisplayTest, ClosingAfterTheLastStageHidesAtOnceAndEndsWithTheWorker) {
  struct Case {
    const char* what;
    int lastStage;
    bool askedBeforeInstalling;  // the exit question opened before the install button
    bool startsProduct;
    std::function<void()> close;
  };
  const auto startProduct = [this] { ASSERT_TRUE(Click(*frame_, "btn_exec")); };
  const auto systemClose = [this] { SystemClose(*frame_); };
  const auto yes = [this] { ASSERT_TRUE(Click(SmartMessageBox::Instance(), "btn_ok")); };
  const auto askAndYes = [this, yes] {
    ASSERT_TRUE(Click(*frame_, "btn_close"));
    yes();
  };
  const Case cases[] = {
      {"Inizia ora", Completed, false, true, startProduct},
      {"system close, finished", Completed, false, false, systemClose},
      {"si, finished", Completed, false, false, askAndYes},
      {"system close, failed", DownloadFailed, false, false, systemClose},
      {"si, failed", DownloadFailed, true, false, yes},
  };
  InstallFakeBrowser();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gate_ = Gate();  // the previous case's worker has been joined
    log_ = std::make_shared<FrameLog>();
    backend_.quits.clear();
    log_->worker = [this, stage = c.lastStage](const std::string&) {
      SendStage(Started);
      SendStage(stage);
      gate_.Wait();  // the end report and the removal of the set-aside copy
      return stage == Completed;
    };
    OpenFrame();
    if (c.askedBeforeInstalling) {
      ASSERT_TRUE(Click(*frame_, "btn_close"));
    }
    ASSERT_TRUE(Click(*frame_, "btn_install"));
    ASSERT_TRUE(Applied(2));
    const std::string record = Root() + "/product-runs-" + std::to_string(&c - cases);
    ASSERT_TRUE(RecordingProgram::Install(ProductNative("Tessaron Pellomar Transfer.exe"), record));

    c.close();
    EXPECT_FALSE(frame_->IsShown()) << "hidden at once";
    EXPECT_FALSE(SmartMessageBox::Instance().IsShown());
    backend_.RunPending();
    EXPECT_FALSE(log_->destroyed) << "the worker still works";
    EXPECT_TRUE(backend_.quits.empty());
    if (c.startsProduct) {
      EXPECT_EQ(RecordingProgram::WaitForRuns(record, 1).size(), 1u) << "started at the click";
    }

    gate_.Open();
    ASSERT_TRUE(PumpUntil([this] { return log_->destroyed; }));
    EXPECT_EQ(backend_.quits, std::vector<int>{0});
    EXPECT_EQ(RecordingProgram::Runs(record).size(), c.startsProduct ? 1u : 0u);
  }
}

}  // namespace
}  // namespace ui_test

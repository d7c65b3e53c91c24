// The main window's first page: the proposed folder, the clicks, the custom-install area, the
// folder choice, the folder check and the start of the installation worker.
#include "ui/main_frame.h"

#include <iterator>

#include "install/folder_check.h"
#include "install/install.h"
#include "install/proposed_folder.h"
#include "platform/code_page.h"
#include "platform/folder_chooser.h"
#include "product/product_values.h"
#include "toolkit/controls/tab_layout.h"
#include "toolkit/window/app.h"
#include "ui/dialogs/path_message_box.h"
#include "ui/screen_reader_names.h"

namespace {

// "Avvia download iniziale " and two horizontal ellipses (U+2026).
constexpr char kStartTip[] = "Avvia download iniziale \xE2\x80\xA6\xE2\x80\xA6";
constexpr char16_t kChooserTitle[] = u"Seleziona la directory di installazione";
// The main action of each page of wizard_setup_tab, where the keyboard focus goes when the page
// is shown; nullptr: none (the installing page has no action to take).
constexpr const char* kMainActions[] = {"btn_install", nullptr, "btn_exec"};

std::string AnsiToUtf8(const std::string& ansi) {
  return platform::WideToUtf8(platform::AnsiToWide(ansi));
}

}  // namespace

MainFrame::MainFrame() : installFolder(ProposedInstallFolder()) {}

MainFrame::~MainFrame() {
  // Every closing path joined the worker already; this only keeps a thread object from ending
  // the process should one ever be left.
  JoinWorker();
  toolkit::PostQuit(0);
}

void MainFrame::InitWindow() {
  if (toolkit::Control* edit = FindControl("edit_dir")) {
    edit->SetText(AnsiToUtf8(installFolder));
  }
  NameForScreenReaders(*this);
  FocusMainAction(0);
}

void MainFrame::FocusMainAction(int page) {
  if (page >= 0 && page < static_cast<int>(std::size(kMainActions)) && kMainActions[page]) {
    SetFocus(FindControl(kMainActions[page]));
  }
}

void MainFrame::OnFinalMessage() {
  delete this;
}

bool MainFrame::OnDefaultKey(toolkit::Key key) {
  // Escape counts as handled so it does not close the window; Enter goes on unhandled.
  return key == toolkit::Key::kEscape;
}

void MainFrame::OnTimer(int id) {
  if (id == kSlideTimer) {
    NextSlide();
  }
}

void MainFrame::Notify(const toolkit::Notification& n) {
  if (n.type == "selectchanged" && n.SenderName() == "wizard_setup_tab") {
    FocusMainAction(n.param);
    return;
  }
  if (n.type != "click") {
    return;
  }
  const std::string& name = n.SenderName();
  if (name == "btn_close") {
    ShowExitConfirmation();
  } else if (name == "btn_PrivacyPolicy") {
    ShowPrivacyPolicy();
  } else if (name == "btn_EULA") {
    ShowLicence();
  } else if (name == "btn_min" || name == "btn_hide") {
    Minimize();
  } else if (name == "btn_show_more") {
    ShowMoreOptions();
  } else if (name == "btn_hide_more") {
    HideMoreOptions();
  } else if (name == "btn_select_dir") {
    OpenFolderChooser();
  } else if (name == "btn_install") {
    StartInstallation();
  } else if (name == "btn_exec") {
    StartProduct();
  }
}

void MainFrame::ShowControl(const char* name, bool shown) {
  if (toolkit::Control* control = FindControl(name)) {
    control->SetVisible(shown);
  }
}

void MainFrame::EnableControl(const char* name, bool enabled) {
  if (toolkit::Control* control = FindControl(name)) {
    control->SetEnabled(enabled);
  }
}

// The height is counted on from the first page's own height, not read back from the system each
// time: a window manager may hand back a size from an earlier request (under Wine with an X window
// manager, the answer to the first of two quick resizes can undo the second), and a step added to
// that would stay wrong on every later page.
void MainFrame::ChangeHeight(int delta) {
  const toolkit::Rect r = GetRect();
  if (windowHeight == 0) {
    windowHeight = r.Height();
  }
  windowHeight += delta;
  Move(toolkit::RectAt(r.left, r.top, r.Width(), windowHeight));
}

// The two buttons take turns at one place: pressed from the keyboard, the focus stays there.
void MainFrame::ShowMoreOptions() {
  const bool hadFocus = HasFocus("btn_show_more");
  moreOptionsShown = true;
  ShowControl("more_config_info", true);
  ChangeHeight(kMoreOptionsHeight);
  ShowControl("btn_show_more", false);
  ShowControl("btn_hide_more", true);
  if (hadFocus) {
    SetFocus(FindControl("btn_hide_more"));
  }
}

void MainFrame::HideMoreOptions() {
  ChangeHeight(-kMoreOptionsHeight);
  CloseMoreOptionsArea();
}

void MainFrame::CloseMoreOptionsArea() {
  const bool hadFocus = HasFocus("btn_hide_more");
  moreOptionsShown = false;
  ShowControl("btn_hide_more", false);
  ShowControl("btn_show_more", true);
  ShowControl("more_config_info", false);
  if (hadFocus) {
    SetFocus(FindControl("btn_show_more"));
  }
}

bool MainFrame::HasFocus(const char* name) const {
  return Focused() != nullptr && Focused() == FindControl(name);
}

void MainFrame::OpenFolderChooser() {
  platform::ChooseFolder(kChooserTitle,
                         [this, token = AliveToken()](std::optional<std::u16string> folder) {
                           if (!token.expired()) {
                             OnFolderChosen(folder);
                           }
                         });
}

void MainFrame::OnFolderChosen(const std::optional<std::u16string>& folder) {
  // Cancelled, or picked after the install button: the installation keeps the folder it took.
  if (!folder || phase != Phase::kChoosing) {
    return;
  }
  installFolder = platform::WideToAnsi(*folder);
  if (toolkit::Control* edit = FindControl("edit_dir")) {
    edit->SetText(platform::WideToUtf8(*folder));
  }
}

void MainFrame::StartInstallation() {
  const toolkit::Control* edit = FindControl("edit_dir");
  // Characters that the code page lacks become "?", which no existing folder's name holds.
  const std::string chosenFolder =
      platform::WideToAnsi(platform::Utf8ToWide(edit ? edit->Text() : std::string()));
  if (CheckInstallFolder(chosenFolder) != FolderCheck::kOk) {
    PathMessageBox::Instance().ShowDialog();
    return;
  }
  // One resize for both steps: the area closes and the installing page's footer opens.
  int heightChange = kInstallingHeight;
  if (moreOptionsShown) {
    CloseMoreOptionsArea();
    heightChange -= kMoreOptionsHeight;
  }
  ChangeHeight(heightChange);
  SetTimer(kSlideTimer, kSlideIntervalMs);
  ShowControl("btn_close", false);
  ShowControl("btn_min", false);
  ShowControl("logo_png", false);
  SetTip(kStartTip);
  phase = Phase::kInstalling;
  workerThread = std::make_shared<std::thread>([this, chosenFolder] { WorkerEntry(chosenFolder); });
  if (auto* tabs = Find<toolkit::TabLayout>("wizard_setup_tab")) {
    tabs->SelectItem(1);
  }
}

// On the worker thread. It touches no control: every notification is posted to the window's
// thread, in order, and the window is not destroyed before this thread has been joined.
void MainFrame::WorkerEntry(const std::string& chosenFolder) {
  g_installBaseDir = chosenFolder;
  installFolder = ProductFolder(chosenFolder);
  Install& install = Install::Instance();
  install.progressCallback = [this](int value, const std::string&) {
    Post([this, value] { ApplyProgress(value); });
  };
  install.stageCallback = [this](int code) { Post([this, code] { ApplyStage(code); }); };
  RunInstallation(installFolder);
  Post([this] { OnWorkerEnded(); });
}

bool MainFrame::RunInstallation(const std::string& productFolder) {
  return Install::Instance().Run(productFolder);
}

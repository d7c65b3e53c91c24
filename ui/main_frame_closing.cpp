// The main window's dialogs and the ways it closes. The window is never destroyed while the
// installation worker can still call it, and the user-interface thread never waits for the
// worker: a close asked for while the worker runs is carried out when the worker has ended
// (docs/architecture.md).
#include "toolkit/controls/control.h"
#include "ui/dialogs/eula_txt.h"
#include "ui/dialogs/privacy_policy_txt.h"
#include "ui/dialogs/smart_message_box.h"
#include "ui/main_frame.h"

void MainFrame::ShowExitConfirmation() {
  OpenDialog(SmartMessageBox::Instance(), "btn_close", [this](bool yes) { OnExitConfirmed(yes); });
}

void MainFrame::ShowPrivacyPolicy() {
  OpenDialog(privacypolicyTxt::Instance(), "btn_PrivacyPolicy",
             [this](bool) { EnableControl("btn_PrivacyPolicy", true); });
}

void MainFrame::ShowLicence() {
  OpenDialog(eulaTxt::Instance(), "btn_EULA", [this](bool) { EnableControl("btn_EULA", true); });
}

void MainFrame::OpenDialog(ReportingDialog& dialog, const char* button,
                           std::function<void(bool)> onReport) {
  EnableControl(button, false);
  const bool shown =
      dialog.ShowDialog([token = AliveToken(), onReport = std::move(onReport)](bool value) {
        if (!token.expired()) {
          onReport(value);
        }
      });
  if (!shown) {
    EnableControl(button, true);  // the system refused the window: it will never report
  }
}

void MainFrame::OnExitConfirmed(bool yes) {
  if (!yes) {
    EnableControl("btn_close", true);
    return;
  }
  if (WorkerRunning()) {
    SmartMessageBox::Instance().Hide();  // answered, though the window stays a while
  }
  CloseOnceWorkerEnded();
}

bool MainFrame::OnCloseRequest() {
  if (closing) {
    return true;
  }
  if (DeferCloseWhileWorkerRuns()) {
    return false;
  }
  JoinWorker();  // the worker has ended: this returns at once
  return true;
}

bool MainFrame::WorkerRunning() const {
  return workerThread && !workerEnded;
}

bool MainFrame::DeferCloseWhileWorkerRuns() {
  if (!WorkerRunning()) {
    return false;
  }
  if (phase != Phase::kInstalling) {
    // Finished or failed: the worker still sends its final report and removes the set-aside
    // copy of the previous installation, which can take a while. The person is done with the
    // program, so it goes out of sight now and ends when the worker has ended.
    Hide();
    HideDialogWindows();
  }
  if (!closePending) {
    closePending = true;
    SetTip(tipText);  // adds the closing note
  }
  return true;
}

void MainFrame::CloseOnceWorkerEnded() {
  if (!DeferCloseWhileWorkerRuns()) {
    JoinWorker();  // the worker has ended: this returns at once
    CloseWindow();
  }
}

void MainFrame::OnWorkerEnded() {
  workerEnded = true;
  if (closePending) {
    JoinWorker();
    CloseWindow();
  }
}

void MainFrame::JoinWorker() {
  if (workerThread) {
    if (workerThread->joinable()) {
      workerThread->join();
    }
    workerThread.reset();
  }
}

void MainFrame::CloseWindow() {
  closing = true;
  Close();
}

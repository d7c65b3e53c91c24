// The main window's dialogs and the ways it closes. The window is never destroyed while the
// installation worker can still call it: every closing path joins the worker first, and a close
// asked for while the installation runs waits until the worker has ended (docs/architecture.md).
#include "toolkit/controls/control.h"
#include "ui/dialogs/eula_txt.h"
#include "ui/dialogs/privacy_policy_txt.h"
#include "ui/dialogs/smart_message_box.h"
#include "ui/main_frame.h"

void MainFrame::ShowExitConfirmation() {
  EnableControl("btn_close", false);
  SmartMessageBox::Instance().ShowDialog([this, token = AliveToken()](bool yes) {
    if (!token.expired()) {
      OnExitConfirmed(yes);
    }
  });
}

void MainFrame::ShowPrivacyPolicy() {
  EnableControl("btn_PrivacyPolicy", false);
  privacypolicyTxt::Instance().ShowDialog([this, token = AliveToken()](bool) {
    if (!token.expired()) {
      EnableControl("btn_PrivacyPolicy", true);
    }
  });
}

void MainFrame::ShowLicence() {
  EnableControl("btn_EULA", false);
  eulaTxt::Instance().ShowDialog([this, token = AliveToken()](bool) {
    if (!token.expired()) {
      EnableControl("btn_EULA", true);
    }
  });
}

void MainFrame::OnExitConfirmed(bool yes) {
  if (!yes) {
    EnableControl("btn_close", true);
    return;
  }
  if (phase == Phase::kInstalling && WorkerRunning()) {
    // Asked before the install button was pressed and answered during the installation: the
    // question is answered, the window closes when the installation has ended.
    SmartMessageBox::Instance().Hide();
    CloseWhenWorkerEnds();
    return;
  }
  JoinWorker();
  CloseWindow();
}

bool MainFrame::OnCloseRequest() {
  if (closing || !workerThread) {
    return true;
  }
  if (phase == Phase::kInstalling && WorkerRunning()) {
    CloseWhenWorkerEnds();
    return false;
  }
  // Finished or failed: the worker only completes its final report, so the join is short.
  JoinWorker();
  return true;
}

bool MainFrame::WorkerRunning() const {
  return workerThread && !workerEnded;
}

void MainFrame::CloseWhenWorkerEnds() {
  if (closePending) {
    return;
  }
  closePending = true;
  SetTip(tipText);  // adds the closing note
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

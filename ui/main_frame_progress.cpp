// The main window while the installation runs and when it ends: the worker's progress and stage
// notifications applied on the window's thread, the slides, the error display with the
// download-guide page, the finish page and the start of the installed product.
#include <cstdio>
#include <string>

#include "browser/default_browser.h"
#include "install/install_stage.h"
#include "install/product_start.h"
#include "product/service_endpoints.h"
#include "toolkit/controls/progress.h"
#include "toolkit/controls/tab_layout.h"
#include "ui/main_frame.h"

namespace {

constexpr char kDownloadError[] = "Errore di download";
constexpr char kUnpackError[] = "Errore di decompressione";
// Shown after the status while a close waits for the installation to end.
constexpr char kClosingNote[] = " \xE2\x80\x93 chiusura al termine dell'installazione";

}  // namespace

void MainFrame::ApplyProgress(int value) {
  ShowPercentage(value);
  AfterNotificationApplied();
}

void MainFrame::ApplyStage(int code) {
  switch (code) {
    case Started:
      ShowPercentage(2);
      break;
    case Downloading:
      ShowPercentage(5);
      break;
    case Unpacking:
      ShowPercentage(85);
      break;
    case CreatingShortcuts:
      ShowPercentage(95);
      break;
    case Registering:
      ShowPercentage(98);
      break;
    case DownloadFailed:
      ShowError(kDownloadError);
      break;
    case UnpackFailed:
      ShowError(kUnpackError);
      break;
    default:  // Completed, and any code the controller never sends
      ShowCompletion();
      break;
  }
  AfterNotificationApplied();
}

void MainFrame::ShowPercentage(int value) {
  if (auto* bar = Find<toolkit::Progress>("slr_progress")) {
    bar->SetValue(value);  // clamped to the bar's range; the text shows the value as it came
  }
  SetTip(std::to_string(value) + "%");
}

void MainFrame::SetTip(std::string text) {
  tipText = std::move(text);
  if (toolkit::Control* tip = FindControl("progress_tip")) {
    tip->SetText(closePending ? tipText + kClosingNote : tipText);
  }
}

void MainFrame::ShowError(const char* text) {
  phase = Phase::kFailed;
  SetTip(text);
  OpenUrlInDefaultBrowser(DownloadGuideUrl().c_str());
}

void MainFrame::ShowCompletion() {
  phase = Phase::kFinished;
  KillTimer(kSlideTimer);
  ChangeHeight(-kInstallingHeight);
  if (auto* tabs = Find<toolkit::TabLayout>("wizard_setup_tab")) {
    tabs->SelectItem(2);
  }
  ShowControl("btn_close", true);
  ShowControl("btn_min", true);
  ShowControl("logo_png", true);
  Restore();  // a window minimised during the installation comes back
}

void MainFrame::NextSlide() {
  slideIndex = slideIndex + 1 > 2 ? 0 : slideIndex + 1;
  char description[32];
  std::snprintf(description, sizeof description, "file='bg%d.jpg'", slideIndex);
  if (toolkit::Control* slides = FindControl("progress_png")) {
    slides->SetBkImageText(description);
  }
}

void MainFrame::StartProduct() {
  // Not waited for, and a product that does not start changes nothing: the setup closes anyway.
  // It runs as the signed-in user, not as this administrator.
  StartInstalledProduct(installFolder);
  CloseOnceWorkerEnded();
}

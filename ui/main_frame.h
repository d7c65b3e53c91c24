// The setup program's main window: the wizard of three pages (choose the folder, installation under
// way, finished) in the skin's "install.xml", its clicks, the folder check, the installation worker
// thread, the display of the worker's progress, and every way the window closes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "toolkit/window/window.h"

class ReportingDialog;

class MainFrame : public toolkit::Window {
 public:
  // Proposes the previous installation's folder, else the machine's folder for 32-bit programs
  // (ProposedInstallFolder). Created once with new; deletes itself when its window is destroyed.
  MainFrame();
  ~MainFrame() override;

  // --- answers to the toolkit ---
  std::string SkinFile() const override { return "install.xml"; }
  std::optional<int> SkinResourceId() const override { return kSkinResourceId; }
  void InitWindow() override;
  void Notify(const toolkit::Notification& n) override;
  bool OnDefaultKey(toolkit::Key key) override;
  void OnTimer(int id) override;
  bool OnCloseRequest() override;
  void OnFinalMessage() override;

  static constexpr char kClassName[] = "TessaronInstallGui";
  static constexpr int kSkinResourceId = 151;
  static constexpr int kSlideTimer = 2019;
  static constexpr int kSlideIntervalMs = 3000;
  static constexpr int kMoreOptionsHeight = 60;  // the custom-install area
  static constexpr int kInstallingHeight = 55;   // the installing page's footer

 protected:
  // The installation itself, on the worker thread: Install::Run. Tests put a fake worker here.
  virtual bool RunInstallation(const std::string& productFolder);
  // Called on the user-interface thread after each notification of the worker has been applied.
  virtual void AfterNotificationApplied() {}

 private:
  enum class Phase { kChoosing, kInstalling, kFailed, kFinished };

  // --- page 0 (main_frame.cpp) ---
  void FocusMainAction(int page);
  void ShowMoreOptions();
  void HideMoreOptions();
  void CloseMoreOptionsArea();  // the area's controls only; the caller changes the height
  bool HasFocus(const char* name) const;
  void ChangeHeight(int delta);
  void ShowControl(const char* name, bool shown);
  void EnableControl(const char* name, bool enabled);
  void OpenFolderChooser();
  void OnFolderChosen(const std::optional<std::u16string>& folder);
  void StartInstallation();
  void WorkerEntry(const std::string& chosenFolder);

  // --- dialogs and closing (main_frame_closing.cpp) ---
  void ShowExitConfirmation();
  void ShowLicence();
  void ShowPrivacyPolicy();
  // Shows a dialog with its opening button disabled until the dialog reports to onReport.
  void OpenDialog(ReportingDialog& dialog, const char* button, std::function<void(bool)> onReport);
  void OnExitConfirmed(bool yes);
  void OnWorkerEnded();
  // True when the worker may still call the window (it has not ended).
  bool WorkerRunning() const;
  // While the worker runs, a close is remembered and carried out when it has ended: during the
  // installation the window stays with a note in progress_tip, afterwards it is hidden at once.
  // False when no worker runs (the caller closes now).
  bool DeferCloseWhileWorkerRuns();
  // Closes now, or through DeferCloseWhileWorkerRuns.
  void CloseOnceWorkerEnded();
  void JoinWorker();
  void CloseWindow();

  // --- page 1 and 2 (main_frame_progress.cpp) ---
  void ApplyProgress(int value);
  void ApplyStage(int code);
  void ShowPercentage(int value);
  void ShowError(const char* text);
  void ShowCompletion();
  void SetTip(std::string text);
  void NextSlide();
  void StartProduct();

  // A token that expires with the window, for callbacks that may come after it is gone (a
  // dialog's report, the folder chooser's answer).
  std::weak_ptr<bool> AliveToken() const { return alive; }

  std::string installFolder;  // ANSI; the product folder once the installation has started
  bool moreOptionsShown = false;
  int windowHeight = 0;  // the height the pages ask for; 0 until the first change
  std::shared_ptr<std::thread> workerThread;
  std::int32_t slideIndex = 0;

  Phase phase = Phase::kChoosing;
  bool workerEnded = false;   // the worker's last notification has been applied
  bool closePending = false;  // a close was asked for while the worker ran
  bool closing = false;       // the window closes now (the worker is joined)
  std::string tipText;        // progress_tip's text, without the closing note
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

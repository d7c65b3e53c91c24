// The frame shared by the setup program's four small windows: one process-wide object each, whose
// window is created (and centred) on its first showing and afterwards only hidden and shown again;
// Escape and Enter change nothing; a system close (Alt+F4) hides the window instead of destroying
// it, since the object lives on and shows the same window the next time.
#pragma once

#include <functional>
#include <string>

#include "toolkit/window/window.h"

class DialogWindow : public toolkit::Window {
 public:
  std::string SkinFile() const override { return skinFile_; }

  // Creates the window on the first showing (no owner, centred on the work area of its monitor;
  // later showings leave it where it was), then shows and activates it. False when the window
  // cannot be created.
  bool ShowDialog();

  // Names the window and its picture-only buttons for screen readers.
  void InitWindow() override;
  bool OnDefaultKey(toolkit::Key key) override;
  bool OnCloseRequest() override;

 protected:
  DialogWindow(std::string className, std::string title, std::string skinFile, unsigned style);
  // Creates the window if it does not exist yet. False when it cannot be created.
  bool EnsureCreated();
  // What a system close does: hide.
  virtual void OnSystemClose() { Hide(); }

 private:
  std::string className_;
  std::string title_;
  std::string skinFile_;
  unsigned style_;
};

// A dialog that tells the main window how it was left, through a callable taking one bool.
class ReportingDialog : public DialogWindow {
 public:
  // Creates the window if needed, stores `callback` as the new resultCallback, then shows it.
  bool ShowDialog(std::function<void(bool)> callback);

  // Set by the main window each time it shows the dialog; empty before the first showing.
  std::function<void(bool)> resultCallback;

 protected:
  using DialogWindow::DialogWindow;
  void Report(bool value);
  // A system close hides the window and reports false, as the window's own close button does.
  void OnSystemClose() override;
};

// The licence agreement and the privacy policy: a document and a close button.
class DocumentDialog : public ReportingDialog {
 public:
  // btn_close hides the window and reports false; nothing else acts.
  void Notify(const toolkit::Notification& n) override;

 protected:
  using ReportingDialog::ReportingDialog;
};

// Hides the dialogs' windows, for a program that goes out of sight before it ends.
void HideDialogWindows();
// Destroys the windows of the dialogs that were shown, for the end of the process: the objects
// outlive the message loop and its backend, their windows must not.
void DestroyDialogWindows();

// The shared frame of the four dialog windows.
#include "ui/dialogs/dialog_window.h"

#include "ui/dialogs/eula_txt.h"
#include "ui/dialogs/path_message_box.h"
#include "ui/dialogs/privacy_policy_txt.h"
#include "ui/dialogs/smart_message_box.h"
#include "ui/screen_reader_names.h"

// Gives the dialogs one life cycle: EnsureCreated makes and centres the window once, and later
// showings reuse it until DestroyDialogWindows. A close request is refused and passed to
// OnSystemClose, which ReportingDialog overrides to hide the window and report false through the
// callable stored at its last showing.
DialogWindow::DialogWindow(std::string className, std::string title, std::string skinFile,
                           unsigned style)
    : className_(std::move(className)),
      title_(std::move(title)),
      skinFile_(std::move(skinFile)),
      style_(style) {}

bool DialogWindow::EnsureCreated() {
  if (IsCreated()) {
    return true;
  }
  if (!Create(className_, title_, style_)) {
    return false;
  }
  CenterOnWorkArea();
  return true;
}

bool DialogWindow::ShowDialog() {
  if (!EnsureCreated()) {
    return false;
  }
  Show(true);
  return true;
}

void DialogWindow::InitWindow() {
  NameForScreenReaders(*this);
}

bool DialogWindow::OnDefaultKey(toolkit::Key key) {
  // Escape counts as handled so it does not close the window; Enter goes on unhandled.
  return key == toolkit::Key::kEscape;
}

// Returning false keeps the window from being destroyed; the virtual call decides what happens
// instead.
bool DialogWindow::OnCloseRequest() {
  OnSystemClose();
  return false;
}

bool ReportingDialog::ShowDialog(std::function<void(bool)> callback) {
  if (!EnsureCreated()) {
    return false;
  }
  // Stored once the window exists, so a failed creation leaves the former callable in place, and
  // before Show, so the window is not visible without it.
  resultCallback = std::move(callback);
  Show(true);
  return true;
}

void ReportingDialog::Report(bool value) {
  // A copy: the handler may show this window again and store a new callable meanwhile.
  const std::function<void(bool)> callback = resultCallback;
  // Calling an empty std::function would throw std::bad_function_call.
  if (callback) {
    callback(value);
  }
}

void ReportingDialog::OnSystemClose() {
  // Hidden before the report, so that a handler which shows the window again is not undone by a
  // later Hide.
  Hide();
  Report(false);
}

void DocumentDialog::Notify(const toolkit::Notification& n) {
  if (n.type == "click" && n.SenderName() == "btn_close") {
    Hide();
    Report(false);
  }
}

void HideDialogWindows() {
  eulaTxt::Instance().Hide();
  privacypolicyTxt::Instance().Hide();
  SmartMessageBox::Instance().Hide();
  PathMessageBox::Instance().Hide();
}

void DestroyDialogWindows() {
  eulaTxt::Instance().Destroy();
  privacypolicyTxt::Instance().Destroy();
  SmartMessageBox::Instance().Destroy();
  PathMessageBox::Instance().Destroy();
}

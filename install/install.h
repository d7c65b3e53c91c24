// The installation controller: one process-wide object that runs one installation on the worker
// thread and reports stages and download progress through two callables.
#pragma once

#include <functional>
#include <string>

#include "install/install_stage.h"

class Install {
 public:
  // The one controller, built on first use (thread-safe) and destroyed at process exit.
  static Install& Instance();

  Install(const Install&) = delete;
  Install& operator=(const Install&) = delete;
  Install(Install&&) = delete;
  Install& operator=(Install&&) = delete;
  virtual ~Install();

  // Runs one installation into `targetFolder` (the product folder, no trailing backslash).
  // Blocking; true when the run ended with Completed, false after DownloadFailed or UnpackFailed.
  bool Run(const std::string& targetFolder);

  // Maps a download percentage (0..100) to the overall progress value
  // trunc(percent * 0.8 + 5.0), 5 to 85, and passes it to progressCallback with an empty text.
  // Does nothing while no progress callable is set.
  void OnDownloadProgress(int percent);

  // Set by the main window before Run.
  std::function<void(int value, const std::string& text)> progressCallback;
  std::function<void(int code)> stageCallback;
  // The temporary package file of the last run; empty until the first run.
  std::string packagePath;
  // The installation log of the last run (in the user's temporary folder); empty until the first
  // run, or when no log could be written.
  std::string logPath;
  // The entry of the product folder (or of the set-aside copy) that another program held open
  // when the last run failed because of it, or could not remove its set-aside copy; empty
  // otherwise.
  std::string inUseEntry;

 protected:
  Install() = default;

 private:
  void SendStage(int code);
  void NoteInUse(const std::string& entry);
  // The steps of Run between opening and closing the installation log.
  bool RunSteps(const std::string& targetFolder);
};

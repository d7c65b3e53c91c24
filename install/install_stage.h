// The stage codes that the installation controller sends to the main window.
#pragma once

// Plain ints on the wire (the stage callable takes an int); a run sends exactly one of
// 1, 2, -2 or 1, 2, 3, -3 or 1, 2, 3, 4, 5, 10.
enum InstallStage : int {
  Started = 1,
  Downloading = 2,
  Unpacking = 3,
  CreatingShortcuts = 4,
  Registering = 5,
  Completed = 10,
  DownloadFailed = -2,
  UnpackFailed = -3,
};

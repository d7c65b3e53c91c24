// Stage lines and the progress bar of the console front end.
#include "tools/setup-cli/console_display.h"

#include <algorithm>

#include "install/install_stage.h"

// Writes install stages and progress to out_: a bar redrawn in place on a terminal, plain lines
// elsewhere. ShowStage and ShowProgress both draw through DrawBar, which leaves the cursor on the
// bar's line and records that in barShown_. ShowStage wipes such a line before printing, and
// Finish closes it with a newline, so it belongs after the last update.
std::string StageName(int code) {
  switch (code) {
    case Started:
      return "Started";
    case Downloading:
      return "Downloading the package";
    case Unpacking:
      return "Unpacking";
    case CreatingShortcuts:
      return "Creating shortcuts";
    case Registering:
      return "Registering";
    case Completed:
      return "Completed";
    case DownloadFailed:
      return "Download failed";
    case UnpackFailed:
      return "Unpacking failed";
    default:
      return {};
  }
}

namespace {
// The progress the main window shows for a stage; -1 for stages that show none.
int StageProgress(int code) {
  switch (code) {
    case Started:
      return 2;
    case Downloading:
      return 5;
    case Unpacking:
      return 85;
    case CreatingShortcuts:
      return 95;
    case Registering:
      return 98;
    case Completed:
      return 100;
    default:
      return -1;
  }
}
}  // namespace

void ConsoleDisplay::ShowStage(int code) {
  if (barShown_) {
    // Returns to the first column and erases to the end of the line, so no bar remains behind a
    // shorter stage text.
    std::fputs("\r\033[K", out_);
  }
  std::fprintf(out_, "stage %d: %s\n", code, StageName(code).c_str());
  barShown_ = false;
  const int value = StageProgress(code);
  if (value >= 0 && terminal_) {
    DrawBar(value);
  }
  std::fflush(out_);
}

void ConsoleDisplay::ShowProgress(int value) {
  if (value == lastValue_) {
    return;  // the transfer reports far more often than the value changes
  }
  lastValue_ = value;
  if (terminal_) {
    DrawBar(value);
  } else {
    std::fprintf(out_, "progress %d%%\n", value);
  }
  std::fflush(out_);
}

void ConsoleDisplay::DrawBar(int value) {
  constexpr int kWidth = 40;
  const int clamped = std::clamp(value, 0, 100);
  // Rounds down, so 99 fills 39 of 40 cells and only 100 fills the bar. The clamp keeps both cell
  // counts from going negative.
  const int filled = clamped * kWidth / 100;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '.');
  std::fprintf(out_, "\r[%s] %3d%%", bar.c_str(), value);
  barShown_ = true;
}

void ConsoleDisplay::Finish() {
  if (barShown_) {
    std::fputs("\n", out_);
    barShown_ = false;
  }
  std::fflush(out_);
}

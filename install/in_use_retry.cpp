// Retries of renames and deletions refused because the entry is in use.
#include "install/in_use_retry.h"

#include <algorithm>

#include "platform/system_info.h"
#include "util/install_log.h"
#include "util/pause.h"

bool InUseRetry::Run(const std::string& what, const std::function<bool()>& attempt) {
  for (;;) {
    if (attempt()) {
      return true;
    }
    // The last error is read right after the attempt, before logging or pausing can replace it.
    if (!platform::LastErrorIsInUse()) {
      return false;
    }
    if (spentMs_ >= budgetMs_) {
      inUse_ = what;
      return false;
    }
    // With the default budget the pauses run from 100 to 3200 ms (6300 in all), then 3700 instead
    // of 6400; later calls get no fresh budget.
    const int pause = std::min(nextPauseMs_, budgetMs_ - spentMs_);
    LogLine("\"" + what + "\" is in use by another program (" + platform::LastSystemErrorText() +
            "): trying again in " + std::to_string(pause) + " ms");
    Pause(pause);
    spentMs_ += pause;
    nextPauseMs_ *= 2;
  }
}

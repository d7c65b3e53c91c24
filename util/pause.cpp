// Real or replaced pauses.
#include "util/pause.h"

#include <chrono>
#include <thread>

namespace {
// The hook is built on first call, so even another file's static initializer can set it.
std::function<void(int)>& Hook() {
  static std::function<void(int)> hook;
  return hook;
}
}  // namespace

void Pause(int milliseconds) {
  if (Hook()) {
    // The hook also gets zero and negative values, which the real pause skips.
    Hook()(milliseconds);
    return;
  }
  if (milliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

void SetPauseHook(std::function<void(int milliseconds)> hook) {
  Hook() = std::move(hook);
}

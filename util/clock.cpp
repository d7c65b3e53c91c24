// The system's or a replaced wall clock.
#include "util/clock.h"

namespace {
std::function<std::chrono::system_clock::time_point()>& Hook() {
  static std::function<std::chrono::system_clock::time_point()> hook;
  return hook;
}
}  // namespace

std::chrono::system_clock::time_point WallClock() {
  // An empty std::function tests false, so the system clock is read; calling it while empty would
  // throw std::bad_function_call instead.
  return Hook() ? Hook()() : std::chrono::system_clock::now();
}

void SetWallClockHook(std::function<std::chrono::system_clock::time_point()> hook) {
  Hook() = std::move(hook);
}

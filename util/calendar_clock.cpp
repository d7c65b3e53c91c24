// The system's calendar clock or a replacement.
#include "util/calendar_clock.h"

#include <ctime>

namespace {
// A local static is built at first use, so the hook exists whatever order the program's static
// objects are initialised in.
std::function<std::int64_t()>& Hook() {
  static std::function<std::int64_t()> hook;
  return hook;
}
}  // namespace

std::int64_t CalendarSeconds() {
  if (Hook()) {
    return Hook()();
  }
  return static_cast<std::int64_t>(std::time(nullptr));
}

void SetCalendarClockHook(std::function<std::int64_t()> hook) {
  Hook() = std::move(hook);
}

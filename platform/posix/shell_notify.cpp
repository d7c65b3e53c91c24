// The shell's change notification on the stand-in machine: recorded, bounded, thread-safe.
#include <deque>
#include <mutex>

#include "platform/posix/shell_notify_log.h"
#include "platform/shell_links.h"

namespace platform {
namespace {

constexpr std::size_t kKeptNotices = 256;

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::deque<posix::ShellChangeNotice>& Log() {
  static std::deque<posix::ShellChangeNotice> log;
  return log;
}

}  // namespace

void NotifyShellChange(std::uint32_t events, std::uint32_t flags, const std::string& path) {
  try {
    std::lock_guard lock(LogMutex());
    Log().push_back({events, flags | kShellFlagPathA, path});
    if (Log().size() > kKeptNotices) {
      Log().pop_front();
    }
  } catch (...) {
    // Out of memory: the notice is lost, as the shell may lose one.
  }
}

namespace posix {

std::vector<ShellChangeNotice> RecordedShellChanges() {
  std::lock_guard lock(LogMutex());
  return {Log().begin(), Log().end()};
}

void ClearRecordedShellChanges() {
  std::lock_guard lock(LogMutex());
  Log().clear();
}

}  // namespace posix
}  // namespace platform

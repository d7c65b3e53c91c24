// The test hook for entries in use.
#include "platform/posix/busy_entries.h"

#include <cerrno>

namespace platform::posix {
namespace {

// Keeps one process-wide hook in a function-local static, which EntryIsBusy asks on each call;
// with no hook set it answers false and leaves errno alone.
std::function<bool(const std::string&)>& Hook() {
  static std::function<bool(const std::string&)> hook;
  return hook;
}

}  // namespace

void SetBusyEntriesForTesting(std::function<bool(const std::string& nativeName)> busy) {
  Hook() = std::move(busy);
}

bool EntryIsBusy(const std::string& nativeName) {
  if (Hook() && Hook()(nativeName)) {
    errno = EBUSY;
    return true;
  }
  return false;
}

}  // namespace platform::posix

// The test hook of platform/desktop_start.h, shared by both systems' implementations.
#include "platform/desktop_shell_fake.h"

#include <mutex>

namespace platform {
namespace {

struct Fake {
  std::mutex mutex;
  bool elevated = false;
  DesktopShellStart start;
};

Fake& TheFake() {
  static Fake fake;
  return fake;
}

}  // namespace

void SetDesktopShellForTesting(bool elevated, DesktopShellStart start) {
  Fake& fake = TheFake();
  const std::lock_guard lock(fake.mutex);
  fake.elevated = elevated;
  fake.start = std::move(start);
}

std::optional<std::pair<bool, DesktopShellStart>> DesktopShellFake() {
  Fake& fake = TheFake();
  const std::lock_guard lock(fake.mutex);
  // An empty start means that no fake is set, so the elevated flag stored with it is ignored.
  if (!fake.start) {
    return std::nullopt;
  }
  // The pair holds a copy of the start made under the lock, so the caller can run it after the
  // mutex is released.
  return std::make_pair(fake.elevated, fake.start);
}

}  // namespace platform

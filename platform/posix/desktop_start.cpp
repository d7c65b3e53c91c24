// The stand-in machine has no administrator rights and no desktop shell of Windows: programs are
// started directly, unless a test puts a fake shell in place.
#include "platform/desktop_start.h"
#include "platform/desktop_shell_fake.h"

namespace platform {

bool RunsElevated() {
  const auto fake = DesktopShellFake();
  return fake && fake->first;
}

std::string StartThroughDesktopShell(const std::string& program, const std::string& parameters,
                                     const std::string& currentFolder) {
  if (const auto fake = DesktopShellFake()) {
    return fake->second(program, parameters, currentFolder);
  }
  return "the stand-in machine has no desktop shell";
}

}  // namespace platform

// The fake that tests put in place of the desktop's shell (SetDesktopShellForTesting), for the
// implementations of platform/desktop_start.h on both systems.
#pragma once

#include <optional>
#include <utility>

#include "platform/desktop_start.h"

namespace platform {

// The elevation and the start that a test set; nullopt when none is set.
std::optional<std::pair<bool, DesktopShellStart>> DesktopShellFake();

}  // namespace platform

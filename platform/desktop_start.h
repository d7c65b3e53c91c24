// Starting a program as the person at the desktop rather than as this process: the setup
// program runs as administrator, but what it starts for the person (the installed product, the
// browser) must run with the person's own rights, as the desktop's shell would start it.
#pragma once

#include <functional>
#include <string>

namespace platform {

// True when this process runs elevated: with administrator rights that the person's own
// programs do not have. Always false on the stand-in machine, which has no such rights.
bool RunsElevated();

// Starts `program` (a path) with `parameters` in `currentFolder` (empty: this process's current
// folder) through the desktop's shell (the shell window's IShellDispatch2::ShellExecute), which
// starts it with the rights of the person signed in. Returns "" when the shell took the start;
// otherwise why it could not (no desktop shell, or it refused), and nothing was started.
std::string StartThroughDesktopShell(const std::string& program, const std::string& parameters,
                                     const std::string& currentFolder);

// For tests: from now on RunsElevated answers `elevated` and StartThroughDesktopShell calls
// `start` instead of the shell; an empty `start` gives the system's own answers again.
using DesktopShellStart = std::function<std::string(
    const std::string& program, const std::string& parameters, const std::string& currentFolder)>;
void SetDesktopShellForTesting(bool elevated, DesktopShellStart start);

}  // namespace platform

// Starting a program for the person at the desktop (the installed product, the browser): the
// setup program runs as administrator, and what it starts for the person must not.
#pragma once

#include <functional>
#include <string>

// Starts `program` with `parameters` in `currentFolder` (empty: this process's current folder).
// When this process runs elevated, the desktop's shell starts it, with the rights of the person
// signed in (platform/desktop_start.h). Where this process is not elevated, where there is no
// desktop shell, or where the shell refuses, `startDirectly` starts it as before, with this
// process's rights. Which way it went, and why, is written to the installation log as "<what>
// started ..." (LogLineAfterRun). Returns true when either way started it.
bool StartForPerson(const std::string& what, const std::string& program,
                    const std::string& parameters, const std::string& currentFolder,
                    const std::function<bool()>& startDirectly);

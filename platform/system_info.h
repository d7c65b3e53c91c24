// What the installation log says about the machine it runs on and about a system call that failed.
#pragma once

#include <string>

namespace platform {

// One line that tells the machine apart: on Windows its version ("Windows 10.0 build 19045"), on
// the stand-in machine the kernel and the system root folder.
std::string SystemDescription();

// The calling thread's last system error (errno, or GetLastError on Windows) as the system words
// it, with its number: "Permission denied (13)". Empty when no error is recorded. Call it right
// after the call that failed.
std::string LastSystemErrorText();

}  // namespace platform

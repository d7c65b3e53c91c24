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

// True when the calling thread's last system error says that a rename or a deletion was refused
// because another program has the entry (or, for a folder, an entry below it) open, which may
// pass: on Windows a sharing or lock violation, access denied, a folder that is not empty only
// because a file deleted in it is still open; on the stand-in machine EBUSY and ETXTBSY (Linux
// lets open files be renamed and deleted; its EACCES is a permission, which does not pass).
bool LastErrorIsInUse();

}  // namespace platform

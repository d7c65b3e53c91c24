// The shell's folder browser: the user picks a folder of the machine's drives. It belongs to the
// program's windowing system, so each program links exactly one implementation (the desktop's
// chooser for the setup program, a fake for tests); a program that links none fails to link
// where it calls it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The picked folder's Windows path in UTF-16 (a drive root with its trailing backslash, "D:\"),
// or nullopt when the user cancelled or picked something that is not a folder of the drives.
using FolderChoice = std::function<void(std::optional<std::u16string> folder)>;

// Opens the folder browser titled `title`, without an owner window, starting at drive C: and
// offering the drives. It does not block the caller's windows: `done` is called once, later, on
// the user-interface thread (or, where the system's browser is modal, when it returns). While a
// browser is open, a second call brings it forward and `done` of that call is never called.
void ChooseFolder(const std::u16string& title, FolderChoice done);

}  // namespace platform

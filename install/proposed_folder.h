// The folder that the main window and the console front end propose for an installation.
#pragma once

#include <string>

// The folder proposed when nothing else is known: where 32-bit programs go on 64-bit Windows.
inline constexpr char kDefaultInstallFolder[] = "C:\\Program Files (x86)";

// The previous installation's folder (ReadPreviousInstall) when there is one; else
// kDefaultInstallFolder where it exists; else the system's folder for 32-bit programs (on 32-bit
// Windows, or Windows on another drive, there is no "C:\Program Files (x86)"). Where the system
// names no such folder, or one that the ANSI code page cannot spell, kDefaultInstallFolder.
std::string ProposedInstallFolder();

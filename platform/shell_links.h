// Shell links (".lnk" shortcut files) and the shell's change notification. Paths and texts are
// in the ANSI code page; results are numbered as the system numbers them (HRESULT).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using ShellResult = std::int32_t;
inline constexpr ShellResult kShellOk = 0;
inline constexpr ShellResult kShellFail = static_cast<ShellResult>(0x80004005u);  // E_FAIL
inline constexpr ShellResult kShellInvalidArg =
    static_cast<ShellResult>(0x80070057u);  // E_INVALIDARG

// What a link holds. It starts its target with the normal show state, no arguments, no hot key.
struct ShellLink {
  std::string target;         // the path the link starts
  std::string description;    // narrow bytes, kept exactly as given whatever the code page
  std::string workingFolder;  // empty: none
  std::string iconPath;       // empty: no icon location
  int iconIndex = 0;
};

// Saves `link` as a link file at `linkPath` (created, or replaced when it exists). Returns
// kShellOk; kShellInvalidArg when a text is too long for the link format; another failure result
// when the file cannot be written (a partly written file is removed).
ShellResult SaveShellLink(const ShellLink& link, const std::string& linkPath);

// Events and delivery flags of the shell's change notification (SHCNE_*, SHCNF_*).
inline constexpr std::uint32_t kShellEventCreate = 0x00000002u;     // an item was created
inline constexpr std::uint32_t kShellEventInterrupt = 0x80000000u;  // not from the file system
inline constexpr std::uint32_t kShellFlagPathA = 0x0001u;           // the item is a narrow path
inline constexpr std::uint32_t kShellFlagFlush = 0x1000u;           // returns once the shell has it

// Tells the shell that the item at `path` (a narrow path, so kShellFlagPathA is added to `flags`)
// changed as `events` say, so its views update. Nothing is reported back, as by the system.
void NotifyShellChange(std::uint32_t events, std::uint32_t flags, const std::string& path);

}  // namespace platform

// Deleting an entry by its own name only. On Windows the name's handle, opened as the entry itself
// (not what a link leads to), is deleted; before that its final path must be the name asked for,
// so a system that reaches a link's target under the link's name (Wine 8 does for links of the
// host) never has the target deleted.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

enum class EntryKind {
  kFile,    // a file, or a link to a file; never a folder
  kLink,    // a symbolic link or junction, whatever it leads to
  kFolder,  // a folder itself, never a link to one; the system deletes it only when empty
};

// The open handle's final path (links on the way resolved, long names, no "\\?\" prefix); empty
// when the system cannot tell.
std::wstring FinalPath(HANDLE handle);

// The path with the "\\?\" prefix ("\\?\UNC\" for a share), under which the system takes it as
// it is, past 260 characters too; the path must be full and normalised (a final path is).
std::wstring ExtendedPath(const std::wstring& path);

// The longest path the system takes, in UTF-16 units, with its prefix.
inline constexpr std::size_t kMaxExtendedPath = 32767;

// True when the open handle's final path is `path` itself (without regard to case, long names).
bool NamesItself(HANDLE handle, const std::wstring& path);

// Whether a read-only attribute keeps an entry from being deleted.
enum class ReadOnly {
  kKeeps,    // the system's rule: a read-only entry stays
  kIgnored,  // the attribute is cleared first (and put back when the deletion fails after all)
};

// Deletes the entry at `path` when it is of `kind` and its handle names itself. False otherwise
// (the thread's last error then says why), and when the system refuses (read-only unless
// ignored, in use, access denied, a folder that is not empty).
bool DeleteOwnName(const std::wstring& path, EntryKind kind, ReadOnly readOnly = ReadOnly::kKeeps);

}  // namespace platform::win32

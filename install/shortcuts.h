// Shortcuts to the installed product on the all-users desktop and in the all-users Start Menu.
#pragma once

// Creates (or replaces) the link "<folder>\<linkName>.lnk" to `target` in the all-users desktop
// folder, then tells the shell about it. Does nothing when the folder cannot be resolved or
// `linkName` is null. When the link path does not fit 260 bytes, no file is written; the shell is
// told about the path all the same, as after any failed link. Failures are not reported.
void CreateDesktopShortcut(const char* target, const char* linkName, int iconIndex);

// The same in the all-users Start Menu folder itself (not its Programs folder).
void CreateStartMenuShortcut(const char* target, const char* linkName, int iconIndex);

// Saves a link file at `linkPath` that starts `target` in the target's folder, with the target's
// icon number `iconIndex` and the product's fixed 4-byte description. Returns 0 on success, 87
// (invalid parameter) when `target` or `linkPath` is null, otherwise the failure result of the
// shell (a negative HRESULT) when the link cannot be made or saved.
int CreateShellLink(const char* target, const char* linkPath, int iconIndex);

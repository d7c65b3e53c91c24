// Opening a web page in the user's default browser: the browser's "open" command is read from the
// registry, the URL put into it, and the command line started. Runs on the user-interface thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

// Opens `url` in the default browser. Reports nothing: when no command can be found, or the
// command line would be too long, or the program does not start, no browser appears.
void OpenUrlInDefaultBrowser(const char* url);

// The command line OpenUrlInDefaultBrowser starts for `url`; nullopt when it starts nothing (the
// classes root or both command keys missing, value 0 of the second-choice key unreadable, the
// command line too long).
std::optional<std::string> DefaultBrowserCommandLine(const std::string& url);

// Appends the data of every value of `key`, in enumeration order, converted from UTF-16 to the
// ANSI code page (up to the first NUL). A value whose name cannot be enumerated is skipped; a value
// whose data cannot be read (more than 16383 bytes) adds the empty text.
void ReadValueTexts(const platform::RegistryKey& key, std::vector<std::string>& texts);

// The installation log: one plain-text file per run in the user's temporary folder, named by the
// date and a counter ("tessaron-setup-20250115-2.log") and never overwriting another. The
// controller opens it at the start of a run; the controller and the transfer layer add lines,
// each stamped with the time (UTC, milliseconds). Lines are written through at once, so a run
// that is killed still leaves its log.
#pragma once

#include <string>
#include <string_view>

// Opens a new log in `folder` (a Windows path ending with a backslash), closing one still open.
// Returns the log's path; empty when no file could be made there (the run then goes without).
std::string OpenInstallLog(const std::string& folder);

// Adds one line; line breaks in `text` become blanks. Does nothing while no log is open.
// Safe to call from any thread.
void LogLine(std::string_view text);

// Closes the log; later lines go nowhere until the next one is opened.
void CloseInstallLog();

// Adds one line to the log that is open, else to the last one that was (opened again to add it
// at its end): for what the window does after the run has closed its log, such as starting the
// product or the browser. Does nothing when no log was ever opened.
void LogLineAfterRun(std::string_view text);

// `text` in double quotes, with quotes, backslashes and control characters escaped: for values
// that come from outside (a server's answer), so they cannot forge lines of their own.
std::string LogQuote(std::string_view text);

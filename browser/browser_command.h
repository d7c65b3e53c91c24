// The text logic of opening a page in the default browser: picking the browser's command template
// from a command key's values, putting the URL into it, and parting the command line into the
// program and its parameters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The longest command line that is started: the launcher's buffer holds 1024 bytes with the NUL.
inline constexpr std::size_t kMaxBrowserCommandLine = 1023;

// Replaces every occurrence of `from` in `text` by `to`, left to right, resuming after each
// replacement, so a replacement is never scanned again. Changes nothing when `text` is empty or
// `from` equals `to` (or is empty).
void ReplaceAll(std::string& text, const std::string& from, const std::string& to);

// The template among a command key's value texts (in enumeration order): the first that contains
// ".exe" (case matters), else the last, else the empty text when there are none.
std::string ChooseCommandTemplate(const std::vector<std::string>& valueTexts);

// The command line for `url`: every "%1" of the template replaced by the URL, or the URL appended
// with nothing between when the template has no "%1". nullopt when the result would be longer
// than kMaxBrowserCommandLine: such a line is not started rather than cut, since a cut line could
// open another page or pass a broken argument.
std::optional<std::string> BuildBrowserCommandLine(const std::string& commandTemplate,
                                                   const std::string& url);

// A command line parted as the system parts it to find the program: the first item ends at a
// blank or tab outside double quotes, and its quotes only group (they are not part of the name);
// the parameters are the rest after the blanks that follow it, exactly as written.
struct CommandLineParts {
  std::string program;
  std::string parameters;
};
CommandLineParts SplitProgram(const std::string& commandLine);

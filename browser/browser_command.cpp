// Choosing the browser's command template, putting the URL into it, and parting the line.
#include "browser/browser_command.h"

#include <algorithm>

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (text.empty() || from.empty() || from == to) {
    return;
  }
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Stepping over the inserted text keeps the loop finite when `to` itself holds `from`, as a
    // URL containing "%1" would.
    at += to.size();
  }
}

std::string ChooseCommandTemplate(const std::vector<std::string>& valueTexts) {
  for (const std::string& text : valueTexts) {
    if (text.find(".exe") != std::string::npos) {
      return text;
    }
  }
  return valueTexts.empty() ? std::string() : valueTexts.back();
}

std::optional<std::string> BuildBrowserCommandLine(const std::string& commandTemplate,
                                                   const std::string& url) {
  std::string commandLine = commandTemplate;
  if (commandLine.find("%1") != std::string::npos) {
    ReplaceAll(commandLine, "%1", url);
  } else {
    commandLine += url;
  }
  // The limit applies to the finished line: a 30-character template with one "%1" and a
  // 995-character URL gives 1023, which still passes.
  if (commandLine.size() > kMaxBrowserCommandLine) {
    return std::nullopt;
  }
  return commandLine;
}

CommandLineParts SplitProgram(const std::string& commandLine) {
  CommandLineParts parts;
  bool quoted = false;
  std::size_t at = 0;
  for (; at < commandLine.size(); ++at) {
    const char c = commandLine[at];
    if (c == '"') {
      // Quotes toggle grouping and are dropped, so "C:\My App\b.exe" -u x parts into C:\My
      // App\b.exe and -u x.
      quoted = !quoted;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      break;
    } else {
      parts.program += c;
    }
  }
  // Without parameters the search gives npos; the minimum turns it into the line's size, where
  // substr returns empty text instead of throwing.
  at = std::min(commandLine.find_first_not_of(" \t", at), commandLine.size());
  parts.parameters = commandLine.substr(at);
  return parts;
}

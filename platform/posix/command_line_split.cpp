// The Microsoft C runtime's rules for splitting a command line, so a program started here gets the
// arguments it would get on Windows.
#include "platform/posix/command_line_split.h"

namespace platform::posix {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> items;
  std::size_t i = 0;
  const std::size_t n = commandLine.size();
  if (n == 0) {
    return items;
  }

  // The program: quotes group and are dropped, backslashes are plain characters.
  std::string program;
  bool quoted = false;
  for (; i < n; ++i) {
    const char c = commandLine[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && IsBlank(c)) {
      break;
    }
    program += c;
  }
  items.push_back(program);

  quoted = false;
  for (;;) {
    while (i < n && IsBlank(commandLine[i])) {
      ++i;
    }
    if (i >= n) {
      break;
    }
    std::string item;
    for (;;) {
      std::size_t backslashes = 0;
      while (i < n && commandLine[i] == '\\') {
        ++backslashes;
        ++i;
      }
      bool copy = true;
      if (i < n && commandLine[i] == '"') {
        if (backslashes % 2 == 0) {
          if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
            ++i;  // "" inside quotes: one literal quote, still quoted
          } else {
            copy = false;
            quoted = !quoted;
          }
        }
        backslashes /= 2;
      }
      item.append(backslashes, '\\');
      if (i >= n || (!quoted && IsBlank(commandLine[i]))) {
        break;
      }
      if (copy) {
        item += commandLine[i];
      }
      ++i;
    }
    items.push_back(item);
  }
  return items;
}

}  // namespace platform::posix

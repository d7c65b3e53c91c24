// The command line and terminal of a Linux console program: UTF-8 both ways.
#include "platform/console.h"

#include <unistd.h>

#include "platform/code_page.h"

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(WideToAnsi(Utf8ToWide(argv[i])));
  }
  return arguments;
}

std::string TerminalText(const std::string& ansi) {
  return WideToUtf8(AnsiToWide(ansi));
}

bool StandardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) != 0;
}

}  // namespace platform

// The command line and the terminal of a console program.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments after its name, in the ANSI code page (characters it lacks become
// "?"). Windows keeps the command line in UTF-16 and it is read from there; elsewhere `argv` is
// UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// An ANSI text as the terminal shows it: UTF-8 on Linux, the console's output code page on
// Windows.
std::string TerminalText(const std::string& ansi);

// True when the standard output is a terminal (a console), not a file or a pipe.
bool StandardOutputIsTerminal();

}  // namespace platform

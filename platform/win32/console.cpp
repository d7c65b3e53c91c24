// The command line and console of a Windows console program: the UTF-16 command line, and text
// in the console's output code page.
#include "platform/console.h"

#include <cstdio>

#include "platform/code_page.h"
#include "platform/win32/windows_api.h"
// windows_api.h first: shellapi.h needs windows.h.
#include <io.h>
#include <shellapi.h>

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) {  // the runtime's ANSI copy, as a last resort
      arguments.emplace_back(argv[i]);
    }
    return arguments;
  }
  for (int i = 1; i < count; ++i) {
    arguments.push_back(win32::Ansi(wide[i]));
  }
  ::LocalFree(wide);
  return arguments;
}

std::string TerminalText(const std::string& ansi) {
  const UINT output = ::GetConsoleOutputCP();
  if (output == 0 || output == ::GetACP()) {
    return ansi;  // no console, or one that shows the ANSI code page
  }
  const std::u16string wide = AnsiToWide(ansi);
  const int size = static_cast<int>(wide.size());
  const auto* text = reinterpret_cast<const wchar_t*>(wide.data());
  const int needed = ::WideCharToMultiByte(output, 0, text, size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) {
    return ansi;
  }
  std::string converted(static_cast<std::size_t>(needed), '\0');
  ::WideCharToMultiByte(output, 0, text, size, converted.data(), needed, nullptr, nullptr);
  return converted;
}

bool StandardOutputIsTerminal() {
  return ::_isatty(::_fileno(stdout)) != 0;
}

}  // namespace platform

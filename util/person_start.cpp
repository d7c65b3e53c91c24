// The way a program is started for the person: through the desktop's shell when this process is
// elevated, directly otherwise or when the shell cannot.
#include "util/person_start.h"

#include "platform/desktop_start.h"
#include "util/install_log.h"

bool StartForPerson(const std::string& what, const std::string& program,
                    const std::string& parameters, const std::string& currentFolder,
                    const std::function<bool()>& startDirectly) {
  std::string why = "this program does not run elevated";
  if (platform::RunsElevated()) {
    why = platform::StartThroughDesktopShell(program, parameters, currentFolder);
    if (why.empty()) {
      LogLineAfterRun(
          what + " started through the desktop shell, as the signed-in user: " + LogQuote(program));
      return true;
    }
  }
  const bool started = startDirectly();
  LogLineAfterRun(what + (started ? " started directly (" : " could not be started directly (") +
                  why + "): " + LogQuote(program));
  return started;
}

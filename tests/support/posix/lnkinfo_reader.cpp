// Runs lnkinfo as a child process and parses its "<tab>Label<tabs>: value" lines.
#include "tests/support/posix/lnkinfo_reader.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <vector>

// Spawns lnkinfo with its standard output on a pipe, drains the pipe, then reaps the child and
// passes the text on only after an exit with status 0. ReadWithLnkinfo cuts that text into lines
// and keeps the tab-indented ones that hold a colon. A failed spawn or exit comes out as nullopt,
// while a good run without such lines gives an empty map.
extern char** environ;

namespace {

// The child's standard output, or nullopt when it could not be run or did not exit with 0.
std::optional<std::string> RunForOutput(std::vector<std::string> args) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in this order: the write end has to become standard output before
  // both original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n = 0;
    // Reading to end of file comes before waitpid, because a child with more output than the pipe
    // holds would block in write and never exit. The end is only reported once the parent's own
    // write end is closed too.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(pipeFds[0]);
  if (spawned != 0) {
    return std::nullopt;
  }
  int status = 0;
  // A signal can interrupt the wait, so EINTR means try again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return std::nullopt;
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return output;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ReadWithLnkinfo(const std::string& path,
                                                                  const std::string& codePage) {
  const auto output = RunForOutput({"lnkinfo", "-c", codePage, path});
  if (!output) {
    return std::nullopt;
  }
  std::map<std::string, std::string> fields;
  std::istringstream lines(*output);
  std::string line;
  while (std::getline(lines, line)) {
    // The first colon splits the line, so "\tLocal path\t: C:\a" gives the label "Local path" and
    // the value "C:\a", with the drive's colon intact.
    const std::size_t colon = line.find(':');
    if (line.empty() || line[0] != '\t' || colon == std::string::npos) {
      continue;
    }
    std::string label = line.substr(1, colon - 1);
    // For a blank label find_last_not_of returns npos, and npos + 1 wraps to 0, which erases the
    // whole label.
    label.erase(label.find_last_not_of("\t ") + 1);
    std::string value = line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') {
      value.erase(0, 1);
    }
    // A label that occurs again overwrites the earlier value.
    fields[label] = value;
  }
  return fields;
}

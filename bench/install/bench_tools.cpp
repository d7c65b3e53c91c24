// Running a peer program for the installation benchmarks (posix_spawnp and waitpid).
#include <spawn.h>
#include <sys/wait.h>

#include "bench/install/bench_tools.h"

extern char** environ;

namespace bench {

bool RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench

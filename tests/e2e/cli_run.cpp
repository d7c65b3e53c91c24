// Running the console front end for end-to-end tests.
#include "tests/e2e/cli_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

std::vector<int> CliResult::Stages() const {
  std::vector<int> stages;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // A line "stage N: name", possibly after a progress bar's carriage return.
    const std::size_t at = line.find("stage ");
    if (at == std::string::npos) {
      continue;
    }
    std::istringstream rest(line.substr(at + 6));
    int code = 0;
    char colon = 0;
    if (rest >> code >> colon && colon == ':') {
      stages.push_back(code);
    }
  }
  return stages;
}

CliResult RunCli(const std::string& program, const std::vector<std::string>& args,
                 int limitSeconds) {
  CliResult result;
  test_support::TempDir dir("tessaron-cli-output");
  const std::string outputPath = dir.File("output.txt");
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.output = "cannot start " + program;
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.output = "(killed after " + std::to_string(limitSeconds) + " s)\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  std::ifstream in(outputPath);
  std::ostringstream text;
  text << in.rdbuf();
  result.output += text.str();
  return result;
}

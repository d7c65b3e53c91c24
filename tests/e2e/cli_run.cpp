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

// Scans `output` line by line and looks only at the first "stage " in each line. From "stage -2:
// x" it reads -2 and then the colon; "stage two" gives no number and is skipped.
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

CliProcess::CliProcess(const std::string& program, const std::vector<std::string>& args)
    : dir_("tessaron-cli-output"), outputPath_(dir_.File("output.txt")) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of `all`, which must not change until posix_spawn has
  // returned.
  std::vector<char*> argv;
  for (auto& arg : all) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // Follows the opening of descriptor 1, so that errors share the output file and its write
  // position and neither stream overwrites the other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    startFailure_ = "cannot start " + program;
  }
  posix_spawn_file_actions_destroy(&actions);
}

CliProcess::~CliProcess() {
  Kill();
}

bool CliProcess::Running() const {
  return pid_ > 0;
}

void CliProcess::Kill() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // With the child reaped its id may be reused, so a later Kill(), such as the destructor's,
    // must find nothing to signal.
    pid_ = -1;
  }
}

CliResult CliProcess::Wait(int limitSeconds) {
  CliResult result;
  if (!startFailure_.empty()) {
    result.output = startFailure_;
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child runs, so the loop polls every 20 ms until it
  // ends or the deadline passes.
  while (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      Kill();
      result.output = "(killed after " + std::to_string(limitSeconds) + " s)\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // After a timeout Kill() has set `pid_` to -1, so `exitCode` stays -1, as it does for a child
  // ended by a signal.
  if (pid_ > 0 && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  pid_ = -1;
  std::ifstream in(outputPath_);
  std::ostringstream text;
  text << in.rdbuf();
  // Appended, so that the "(killed after" line stays in front of what the child wrote.
  result.output += text.str();
  return result;
}

CliResult RunCli(const std::string& program, const std::vector<std::string>& args,
                 int limitSeconds) {
  return CliProcess(program, args).Wait(limitSeconds);
}

// Runs the console front end as a child process with the test's system root and collects its
// exit code and output.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

struct CliResult {
  int exitCode = -1;   // -1 when it did not exit normally
  std::string output;  // standard output and error, interleaved
  // The stage codes in the order the program printed them.
  std::vector<int> Stages() const;
};

// A run of the console front end that the test may end at a moment of its choosing.
class CliProcess {
 public:
  // Starts `program` with `args`; the environment is the test's own (TESSARON_SYSTEM_ROOT
  // included). Running() is false when it could not be started.
  CliProcess(const std::string& program, const std::vector<std::string>& args);
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;
  // Kills and reaps it when it still runs.
  ~CliProcess();

  bool Running() const;
  // Ends it at once with SIGKILL, as a crash or a power-off of the process would.
  void Kill();
  // Waits for it to end (killing it after `limitSeconds`) and collects what it wrote.
  CliResult Wait(int limitSeconds = 120);

 private:
  test_support::TempDir dir_;
  std::string outputPath_;
  int pid_ = -1;  // the child's process id
  std::string startFailure_;
};

// Runs `program` with `args` to its end; the environment is the test's own. Gives up (killing it)
// after `limitSeconds`.
CliResult RunCli(const std::string& program, const std::vector<std::string>& args,
                 int limitSeconds = 120);

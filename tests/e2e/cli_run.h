// Runs the console front end as a child process with the test's system root and collects its
// exit code and output.
#pragma once

#include <string>
#include <vector>

struct CliResult {
  int exitCode = -1;   // -1 when it did not exit normally
  std::string output;  // standard output and error, interleaved
  // The stage codes in the order the program printed them.
  std::vector<int> Stages() const;
};

// Runs `program` with `args`; the environment is the test's own (TESSARON_SYSTEM_ROOT included).
// Gives up (killing it) after `limitSeconds`.
CliResult RunCli(const std::string& program, const std::vector<std::string>& args,
                 int limitSeconds = 120);

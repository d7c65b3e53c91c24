// Runs a program of the build as a child process and collects its standard output.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
  int exit_code = -1;  // -1: it could not be started or did not exit normally
  std::string out;     // its standard output; standard error goes to the test's own
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

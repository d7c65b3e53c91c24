// Test helper: a fake program (a shell script) that records every run, its current folder and its
// exact argument vector, so tests of code that starts programs (a browser, the installed product)
// check what was started and how, after the fact.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
  std::string folder;             // the current folder it ran in (physical path)
  std::string self;               // $0: the script's path
  std::vector<std::string> args;  // argv[1..], byte for byte
};

class RecordingProgram {
 public:
  // Writes the program at `nativePath` (executable; its folder must exist), recording into the
  // folder `recordFolder` (made if missing). False when it cannot be written.
  static bool Install(const std::string& nativePath, const std::string& recordFolder);

  // Every run recorded so far in `recordFolder`, in no particular order.
  static std::vector<ProgramRun> Runs(const std::string& recordFolder);
  // Waits until at least `count` runs are recorded or `limitMs` passes; returns what is there.
  static std::vector<ProgramRun> WaitForRuns(const std::string& recordFolder, std::size_t count,
                                             int limitMs = 10000);
};

}  // namespace test_support

// The Wine prefix that the Windows programs of an end-to-end test run in: its drive C: seen from
// Linux, its registry read with Wine's own reg tool, programs started under Wine.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/cli_run.h"

class WinePrefix {
 public:
  // The prefix named by $WINEPREFIX (made by scripts/test-wine).
  WinePrefix();
  bool Valid() const { return !prefix_.empty(); }

  // The Linux path of a file on drive C:, given below it with slashes. Wine keeps the folders'
  // own case ("users/Public/Desktop").
  std::string OnDriveC(const std::string& relative) const;

  // The folder below drive C: where 32-bit programs go: "Program Files (x86)" in a 64-bit prefix,
  // "Program Files" in a 32-bit one (WINEARCH=win32).
  std::string ProgramsFolder() const;

  // Runs a Windows program (its Linux path) with `args` under Wine and collects its exit code and
  // output.
  CliResult Run(const std::string& program, const std::vector<std::string>& args,
                int limitSeconds = 120) const;

  // The values of a key under HKEY_LOCAL_MACHINE in the 32-bit view, name -> data, as Wine's reg
  // tool lists them; empty when the key does not exist.
  std::map<std::string, std::string> MachineKey32(const std::string& key) const;

  // Deletes a key under HKEY_LOCAL_MACHINE in the 32-bit view (nothing when it is missing).
  void DeleteMachineKey32(const std::string& key) const;

 private:
  std::string prefix_;
};

// Windows programs started under Wine as child processes of the test, each ended and reaped when
// the object goes.
class WineChildren {
 public:
  explicit WineChildren(const WinePrefix& prefix) : prefix_(prefix) {}
  WineChildren(const WineChildren&) = delete;
  WineChildren& operator=(const WineChildren&) = delete;
  ~WineChildren();

  // Copies `program` (a Linux path) to `folder`/`fileName` below drive C: and starts the copy
  // under Wine; the Linux process id, -1 when it could not be started or did not come to run.
  // `program` is the test sleeper, which marks when it runs: once Start returns, the Windows
  // process list shows the copy, and it holds the files that `holds` names ("hold:C:\\..." or
  // "share:C:\\...", tests/platform/win32/sleeper.cpp) open.
  int Start(const std::string& program, const std::string& folder, const std::string& fileName,
            const std::vector<std::string>& holds = {});
  // Ends the child (its files are closed once this returns).
  void Stop(int pid);
  // True when the child is still running after `waitMs`; its exit status goes to `status`.
  bool StillRunning(int pid, int waitMs, int& status);

 private:
  const WinePrefix& prefix_;
  std::vector<int> children_;  // Linux process ids
};

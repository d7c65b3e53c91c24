// Test helper: real child processes started from copies of a program under chosen file names,
// each ended and reaped when the helper goes, so no test leaves a process behind.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "tests/support/system_root_fixture.h"

class ChildProcesses {
 public:
  // Copies of programs are made in `folder`, which must exist.
  explicit ChildProcesses(std::string folder);
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;
  // Ends every child that has not been reaped with SIGKILL and reaps it.
  ~ChildProcesses();

  // Copies `program` to folder/fileName (executable; a copy of that name that exists already is
  // used as it is) and starts the copy with `args`; returns
  // its process id, or -1 when it could not be started. The program has replaced the child's
  // image when this returns, so its executable path is the copy's.
  int Start(const std::string& fileName, const std::vector<std::string>& args = {"600"},
            const std::string& program = "/bin/sleep");

  // Waits for the child to end and returns its wait status (nullopt for an unknown child).
  std::optional<int> Reap(int pid);

  // Sends SIGTERM and reaps: a child that a test expected to survive ends with SIGTERM, while one
  // that was killed before ends with the SIGKILL it received first.
  std::optional<int> TerminateAndReap(int pid);

  // The entries of `snapshot` that are children started here and not yet reaped: a process list
  // for the termination by name that cannot reach a process the test did not start.
  std::vector<platform::ProcessEntry> OwnEntries(
      const std::vector<platform::ProcessEntry>& snapshot) const;

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  std::map<int, bool> children_;  // started children by process id; true once reaped
};

// True when a wait status says the process was ended by `signal`.
bool EndedBySignal(const std::optional<int>& status, int signal);

// A fresh system root and a set of child processes that ends with the test.
class ChildProcessesFixture : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    programs_ = std::make_unique<ChildProcesses>(Root());
  }
  void TearDown() override {
    programs_.reset();
    SystemRootFixture::TearDown();
  }
  ChildProcesses& Programs() { return *programs_; }

 private:
  std::unique_ptr<ChildProcesses> programs_;
};

// Renames and deletions that the system refuses because another program has the entry open (a
// virus scanner, the Explorer, a program that was ended a moment ago) are tried again after
// growing pauses, for a bounded time; every retry goes to the installation log.
#pragma once

#include <functional>
#include <string>

// The time that one InUseRetry may spend in pauses, over all of its calls.
inline constexpr int kInUseRetryBudgetMs = 10000;

class InUseRetry {
 public:
  InUseRetry() = default;
  explicit InUseRetry(int budgetMs) : budgetMs_(budgetMs) {}

  // Runs `attempt` (a rename or a deletion of the entry `what`, a path for the log) until it
  // succeeds. While it fails because the entry is in use (platform::LastErrorIsInUse), it is
  // tried again after a pause (Pause: 100 ms, doubling), until the pauses of this object add up
  // to its budget. False when it still fails; the thread's last error is then the last
  // attempt's, and InUseEntry() names the entry when it was in use.
  bool Run(const std::string& what, const std::function<bool()>& attempt);

  // The entry that was still in use when an attempt failed for good; empty when none was.
  const std::string& InUseEntry() const { return inUse_; }

 private:
  int budgetMs_ = kInUseRetryBudgetMs;
  int spentMs_ = 0;
  int nextPauseMs_ = 100;
  std::string inUse_;
};

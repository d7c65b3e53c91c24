// Test support: running a test program in a PID namespace of its own with a fresh /proc, so that
// the installation's termination of processes by name sees only the processes the tests started
// and never ends a developer's adb server or an installed copy of the product.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace test_support {

// Runs `body` as the second process of a new PID namespace whose /proc shows only that
// namespace; its first process reaps orphans and, when `body` has returned, ends with it every
// process left in the namespace. Made directly where the caller may (root), else inside a new
// user namespace. Returns the exit code to end with: body's result, or 128 + the signal that
// ended its process. Returns nullopt when no such namespace can be made; nothing has run then and
// PidNamespaceProblem() says why. Call it while the process has one thread only.
std::optional<int> RunInOwnPidNamespace(const std::function<int()>& body);

// True inside `body` of RunInOwnPidNamespace.
bool InOwnPidNamespace();

// Why the last RunInOwnPidNamespace could make no namespace; empty otherwise.
const std::string& PidNamespaceProblem();

}  // namespace test_support

// Skips the current test unless it runs in a PID namespace of its own (a test that runs the
// installation's real termination by name would otherwise end processes it did not start).
#define TESSARON_SKIP_OUTSIDE_OWN_PID_NAMESPACE()                                        \
  if (!test_support::InOwnPidNamespace())                                                \
  GTEST_SKIP() << "no PID namespace of its own (" << test_support::PidNamespaceProblem() \
               << "): this test would end processes it did not start"

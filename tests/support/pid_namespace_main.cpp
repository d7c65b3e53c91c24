// The main function of the test programs that run the installation's real termination of
// processes by name: their tests run in a PID namespace of their own, where that termination can
// reach only the processes the tests started. Where no namespace can be made, those tests skip.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/pid_namespace.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (const auto code = test_support::RunInOwnPidNamespace([] { return RUN_ALL_TESTS(); })) {
    return *code;
  }
  std::fprintf(stderr, "no PID namespace of its own (%s): tests that end processes by name skip\n",
               test_support::PidNamespaceProblem().c_str());
  return RUN_ALL_TESTS();
}

// Test fixture: each test gets a machine of its own (tests/support/test_machine.h): on Linux a
// fresh, empty system root, so files, registry hives and the temporary folder of one test never
// meet another's.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_machine.h"

class SystemRootFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(machine_.Prepare()); }
  void TearDown() override { machine_.Clear(); }
  // The native folder of the system root (Windows: a temporary folder of the test's own).
  const std::string& Root() const { return machine_.Root(); }
  // The native path of a file on drive C: given below it with slashes ("Users/Public/Desktop").
  std::string OnDriveC(const std::string& relative) const { return machine_.OnDriveC(relative); }
  // The machine's own folders, made on first use on Linux.
  void MakeSkeleton() const { machine_.MakeSkeleton(); }
  // The native path of a Windows path on the test's machine.
  std::string Native(const std::string& windowsPath) const { return machine_.Native(windowsPath); }

 private:
  test_support::TestMachine machine_;
};

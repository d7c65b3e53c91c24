// Test fixture: each test gets a fresh, empty system root of its own (a temporary folder), so
// files, registry hives and the temporary folder of one test never meet another's.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/posix/system_root.h"

class SystemRootFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessaron-root-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("TESSARON_SYSTEM_ROOT", root_.c_str(), 1);
    platform::posix::ResetSystemRootForTesting();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    unsetenv("TESSARON_SYSTEM_ROOT");
    platform::posix::ResetSystemRootForTesting();
  }
  // The native folder of the system root.
  const std::string& Root() const { return root_; }
  // The native path of a file on drive C: given below it with slashes ("Users/Public/Desktop").
  std::string OnDriveC(const std::string& relative) const { return root_ + "/drive_c/" + relative; }

 private:
  std::string root_;
};

// The Linux test machine: a fresh system root in a temporary folder, named in
// TESSARON_SYSTEM_ROOT for the test's process.
#include "tests/support/test_machine.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/posix/native_path.h"
#include "platform/posix/system_root.h"

namespace test_support {

// Prepare makes a uniquely named folder and publishes it in the environment variable, and Clear
// deletes it and withdraws the variable. Both call ResetSystemRootForTesting after changing the
// variable, so the order of these steps matters. The path methods build on the root that Prepare
// has set.
bool TestMachine::Prepare() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaron-root-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, so root_ must be copied from it afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    return false;
  }
  root_ = pattern;
  setenv("TESSARON_SYSTEM_ROOT", root_.c_str(), 1);
  platform::posix::ResetSystemRootForTesting();
  return true;
}

// An empty root_ marks a machine that was not prepared or is already cleared, so a second call
// does nothing. Errors of the removal are ignored.
void TestMachine::Clear() {
  if (root_.empty()) {
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
  root_.clear();
  unsetenv("TESSARON_SYSTEM_ROOT");
  platform::posix::ResetSystemRootForTesting();
}

std::string TestMachine::OnDriveC(const std::string& relative) const {
  return root_ + "/drive_c/" + relative;
}

void TestMachine::MakeSkeleton() const {
  // Called for its side effect; the result is not needed.
  platform::posix::SystemRoot();
}

std::string TestMachine::Native(const std::string& windowsPath) const {
  return platform::posix::ToNativePath(windowsPath);
}

bool NamesIgnoreCase() {
  return false;
}

bool UnderWine() {
  return false;
}

}  // namespace test_support

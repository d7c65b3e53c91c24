// The machine a test works on. On Linux: a fresh system root of its own (a temporary folder), so
// files, registry hives and the temporary folder of one test never meet another's. On Windows:
// the machine itself (a Wine prefix made for the run), with what the product and its tests leave
// behind removed before and after each test.
#pragma once

#include <string>

namespace test_support {

class TestMachine {
 public:
  TestMachine() = default;
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;
  ~TestMachine() { Clear(); }

  // Makes the machine ready for one test; false when that fails.
  bool Prepare();
  // Undoes Prepare(); does nothing when not prepared.
  void Clear();

  // A native folder of the test's own: the system root on Linux, a temporary folder on Windows.
  const std::string& Root() const { return root_; }
  // The native path of a file on drive C: given below it with slashes ("Users/Public/Desktop").
  std::string OnDriveC(const std::string& relative) const;
  // Makes the machine's own folders (known folders, registry) where they are made on first use.
  void MakeSkeleton() const;
  // The native path of a Windows path (ANSI) on this machine.
  std::string Native(const std::string& windowsPath) const;

 private:
  std::string root_;
};

// True when file names are found without regard to case (Windows).
bool NamesIgnoreCase();

// True when the tests run under Wine, whose Schannel accepts any certificate when no CA file is
// given (so a test of the system store's refusal means nothing there).
bool UnderWine();

}  // namespace test_support

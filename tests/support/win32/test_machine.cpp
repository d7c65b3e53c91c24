// The Windows test machine: the machine itself (the run's Wine prefix). The folders, links and
// registry keys that the product and its tests make are removed before and after each test, so
// every test starts from the same machine.
#include "tests/support/test_machine.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {
namespace {

constexpr const char* kTraces[] = {
    "C:/Program Files (x86)/Tessaron Pellomar Transfer",
    "C:/Program Files (x86)/Sentinel",
    // a 32-bit machine's folder for programs
    "C:/Program Files/Tessaron Pellomar Transfer",
    "C:/Program Files/Sentinel",
    "C:/Apps",
    "C:/package.zip",
    "C:/Users/Public/package.zip",
    "C:/Users/Public/Desktop/Tessaron Pellomar Transfer.lnk",
    "C:/ProgramData/Microsoft/Windows/Start Menu/Tessaron Pellomar Transfer.lnk",
};

constexpr const char* kKeys[] = {
    "Software\\Tessaron Pellomar Transfer",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaron Pellomar Transfer",
};

void RemoveTraces() {
  for (const char* trace : kTraces) {
    std::error_code ignored;
    // Read-only files (kept by the installation on Windows) are made writable first.
    for (auto it = std::filesystem::recursive_directory_iterator(trace, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    ::SetFileAttributesA(trace, FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(trace, ignored);
  }
  for (const char* key : kKeys) {
    ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY, 0);
  }
}

}  // namespace

bool TestMachine::Prepare() {
  RemoveTraces();
  static int made = 0;
  std::error_code ec;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path(ec) /
      ("tessaron-root-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++made));
  std::filesystem::remove_all(root, ec);
  if (!std::filesystem::create_directories(root, ec)) {
    return false;
  }
  root_ = root.generic_string();
  return true;
}

void TestMachine::Clear() {
  if (root_.empty()) {
    return;
  }
  RemoveTraces();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
  root_.clear();
}

std::string TestMachine::OnDriveC(const std::string& relative) const {
  return "C:/" + relative;
}

void TestMachine::MakeSkeleton() const {}

std::string TestMachine::Native(const std::string& windowsPath) const {
  return windowsPath;
}

bool NamesIgnoreCase() {
  return true;
}

bool UnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace test_support

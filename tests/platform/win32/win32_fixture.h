// Test fixture for the Windows side of the seam: a fresh folder on drive C: for each test, files
// made and read with the wide API, and links planted the way the system allows.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
// The seam's own DeleteFile and CreateFile, not the windows.h macros.
#undef DeleteFile
#undef CreateFile

#include <string>

namespace win32_test {

// "C:\..." as UTF-16 from an ASCII or UTF-8 text.
std::wstring Wide(const std::string& utf8);

// True when `path` exists (any kind).
bool Exists(const std::wstring& path);
// The file's bytes; "<missing>" when it cannot be read.
std::string Read(const std::wstring& path);
// Writes a file; false when that fails.
bool Write(const std::wstring& path, const std::string& bytes);

// The host's path of a Windows path under Wine; empty elsewhere.
std::string HostPath(const std::wstring& path);
// Runs the host program /usr/bin/NAME with `arguments` under Wine and waits for it, as another
// user of the host machine would act on its files; false when it cannot be started.
bool RunHost(const wchar_t* name, const std::wstring& arguments);

enum class LinkKind { kFolder, kFile };

// Plants a symbolic link (or junction, for a folder) at `link` leading to `target`. Where the
// system cannot make links itself (Wine 8: junctions are refused and symbolic links are
// accepted without being made), the link is made as a link of the host below the Wine drive, as
// a hostile user of that machine would. False when no link could be made.
bool PlantLink(const std::wstring& link, const std::wstring& target, LinkKind kind);

class Win32Fixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The test's folder, "C:\tessaron-platform-test-<pid>-<n>", and ANSI paths below it.
  const std::wstring& Folder() const { return folder_; }
  std::string AnsiFolder() const;
  std::wstring At(const std::string& relative) const { return folder_ + L"\\" + Wide(relative); }

 private:
  std::wstring folder_;
};

}  // namespace win32_test

// Processes and shell links through the Windows side of the seam: Toolhelp snapshots,
// termination with an exit code, the debug privilege, the shell's link object and known folders.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>

#include "platform/code_page.h"
#include "platform/known_folders.h"
#include "platform/processes.h"
#include "platform/shell_links.h"
#include "tests/platform/win32/win32_fixture.h"

namespace {

using win32_test::Win32Fixture;

// Runs real child processes under chosen file names by copying one sleeper program into the test's
// folder. The fixture owns the handle of each child it started until TearDown.
class ProcessesWin32Test : public Win32Fixture {
 protected:
  // Termination is only begun by TerminateProcess, hence the wait. The children must be gone
  // before the base class tears down, because Windows does not delete the file of a running
  // program.
  void TearDown() override {
    for (HANDLE child : children_) {
      ::TerminateProcess(child, 0);
      ::WaitForSingleObject(child, 5000);
      ::CloseHandle(child);
    }
    Win32Fixture::TearDown();
  }
  // Starts a copy of the sleeper under `name`; its process id, 0 when it could not start.
  DWORD Start(const std::string& name) {
    const std::wstring copy = At(name);
    if (!::CopyFileW(Sleeper().c_str(), copy.c_str(), FALSE)) {
      return 0;
    }
    // The quotes keep a name with spaces together as one argument. The string is not const because
    // CreateProcessW may write into the command line it is given.
    std::wstring command = L"\"" + copy + L"\" 600";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
      return 0;
    }
    ::CloseHandle(process.hThread);
    // Besides being needed for the clean-up, the open handle keeps the system from giving this
    // process id to another process, so a test can rely on the id even after the child has ended.
    children_.push_back(process.hProcess);
    return process.dwProcessId;
  }
  // Handles are in the order of the Start calls that succeeded, so Child(0) is the first child
  // started.
  HANDLE Child(std::size_t index) const { return children_[index]; }
  // The sleeper program, built beside this test program.
  static std::wstring Sleeper() {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Found from the test program's own path, so the current folder does not matter.
    return std::filesystem::path(self).parent_path().wstring() + L"\\" +
           win32_test::Wide(TESSARON_SLEEPER);
  }

 private:
  std::vector<HANDLE> children_;
};

TEST_F(ProcessesWin32Test, SnapshotNamesProcessesByTheirExecutableFileName) {
  const DWORD adb = Start("adb.exe");
  const DWORD product = Start("Tessaron Pellomar Transfer.exe");
  ASSERT_NE(adb, 0u);
  ASSERT_NE(product, 0u);
  // A snapshot does not change afterwards, so it has to be taken once both children are running.
  const auto snapshot = platform::SnapshotProcesses();
  // Looks up by id, not by name, since the machine may be running an adb.exe of its own. The text
  // for a missing entry contains characters that no Windows file name can have, so it cannot be
  // mistaken for one.
  const auto nameOf = [&](DWORD id) -> std::string {
    for (const auto& entry : snapshot) {
      if (entry.id == id) {
        return entry.exeFile;
      }
    }
    return "<absent>";
  };
  EXPECT_EQ(nameOf(adb), "adb.exe");
  EXPECT_EQ(nameOf(product), "Tessaron Pellomar Transfer.exe");
  EXPECT_EQ(platform::CurrentProcessId(), ::GetCurrentProcessId());
  EXPECT_NE(nameOf(platform::CurrentProcessId()), "<absent>");
}

TEST_F(ProcessesWin32Test, TerminationEndsTheProcessWithItsExitCode) {
  const DWORD id = Start("adb.exe");
  ASSERT_NE(id, 0u);
  platform::ProcessHandle process = platform::ProcessHandle::OpenForTermination(id);
  ASSERT_TRUE(process.IsOpen());
  // Moving hands the open handle over: the source must report closed, and termination must still
  // work through the new owner.
  platform::ProcessHandle moved = std::move(process);
  EXPECT_FALSE(process.IsOpen());
  EXPECT_TRUE(moved.Terminate(0xFFFFFFFFu));
  // Waits on the fixture's own handle, as termination may finish after the call returns; an exit
  // code read too early would be STILL_ACTIVE (259).
  ASSERT_EQ(::WaitForSingleObject(Child(0), 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(::GetExitCodeProcess(Child(0), &code));
  EXPECT_EQ(code, 0xFFFFFFFFu);
  // Id 0 belongs to the system's idle process, which cannot be opened; the large id below is one
  // that no process is expected to have.
  EXPECT_FALSE(platform::ProcessHandle::OpenForTermination(0).IsOpen());
  EXPECT_FALSE(platform::ProcessHandle::OpenForTermination(0x7FFFFFF0u).IsOpen());
}

// Enabled or not (that depends on the account), the token ends as it was.
TEST(DebugPrivilegeWin32Test, IsRestoredAfterwards) {
  // Asks the token anew on each call whether the privilege is enabled, not merely held. A token
  // that cannot be opened counts as not enabled.
  const auto enabledNow = [] {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
      return false;
    }
    LUID debug{};
    ::LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &debug);
    PRIVILEGE_SET set{};
    set.PrivilegeCount = 1;
    set.Privilege[0].Luid = debug;
    BOOL result = FALSE;
    ::PrivilegeCheck(token, &set, &result);
    ::CloseHandle(token);
    return result != FALSE;
  };
  const bool before = enabledNow();
  {
    // The inner block ends the scope object's life before the last comparison, so that compares
    // the token after the restoring.
    const platform::DebugPrivilegeScope scope;
    if (scope.IsEnabled()) {
      EXPECT_TRUE(enabledNow());
    }
  }
  EXPECT_EQ(enabledNow(), before);
}

using ShellLinksWin32Test = Win32Fixture;

TEST_F(ShellLinksWin32Test, LinksSavedThroughTheShellReadBack) {
  platform::ShellLink link;
  link.target =
      "C:\\Program Files (x86)\\Tessaron Pellomar Transfer\\Tessaron Pellomar Transfer.exe";
  // Bytes outside ASCII, which must come back unchanged through the shell's narrow interface.
  link.description = "\xC3\xE8\xCA\xF6";
  link.workingFolder = "C:\\Program Files (x86)\\Tessaron Pellomar Transfer";
  link.iconPath = link.target;
  const std::string path = AnsiFolder() + "\\Tessaron Pellomar Transfer.lnk";
  ASSERT_EQ(platform::SaveShellLink(link, path), platform::kShellOk);

  ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
  // The file is read back with the shell's own link object, so the check does not depend on the
  // code that saved it.
  IShellLinkA* read = nullptr;
  ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkA, reinterpret_cast<void**>(&read))));
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(read->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
  EXPECT_TRUE(SUCCEEDED(file->Load(win32_test::Wide(path).c_str(), STGM_READ)));
  char text[MAX_PATH] = {};
  EXPECT_TRUE(SUCCEEDED(read->GetPath(text, MAX_PATH, nullptr, 0)));
  EXPECT_STREQ(text, link.target.c_str());
  EXPECT_TRUE(SUCCEEDED(read->GetWorkingDirectory(text, MAX_PATH)));
  EXPECT_STREQ(text, link.workingFolder.c_str());
  EXPECT_TRUE(SUCCEEDED(read->GetDescription(text, MAX_PATH)));
  EXPECT_STREQ(text, "\xC3\xE8\xCA\xF6");
  // Starts at a value the link should not hold, so the 0 expected below must have come from the
  // call.
  int icon = -1;
  EXPECT_TRUE(SUCCEEDED(read->GetIconLocation(text, MAX_PATH, &icon)));
  EXPECT_EQ(icon, 0);
  // Both interfaces are released before COM is shut down for this thread.
  file->Release();
  read->Release();
  ::CoUninitialize();

  // 300 characters are more than MAX_PATH (260), and the link is refused as an invalid argument.
  link.target.assign(300, 'x');
  EXPECT_EQ(platform::SaveShellLink(link, path), platform::kShellInvalidArg);
  link.target = "C:\\x.exe";
  EXPECT_NE(platform::SaveShellLink(link, AnsiFolder() + "\\missing\\x.lnk"), platform::kShellOk);
  platform::NotifyShellChange(platform::kShellEventCreate | platform::kShellEventInterrupt,
                              platform::kShellFlagFlush, path);
}

TEST(KnownFoldersWin32Test, AllUsersDesktopAndStartMenu) {
  const auto desktop = platform::KnownFolderPath(platform::KnownFolder::kCommonDesktop);
  const auto startMenu = platform::KnownFolderPath(platform::KnownFolder::kCommonStartMenu);
  ASSERT_TRUE(desktop.has_value());
  ASSERT_TRUE(startMenu.has_value());
  // Both character types are 16 bits wide on Windows, so copying unit by unit keeps the path
  // intact.
  EXPECT_TRUE(std::filesystem::is_directory(
      std::filesystem::path(std::wstring(desktop->begin(), desktop->end()))));
  const std::string menu = platform::WideToAnsi(*startMenu);
  EXPECT_TRUE(menu.ends_with("\\Start Menu")) << menu;
  // The Start menu for all users lies under ProgramData, whereas a single user's lies in that
  // user's profile.
  EXPECT_NE(menu.find("ProgramData"), std::string::npos) << menu;
}

// The folder for 32-bit programs is "Program Files (x86)" wherever the system has one (a 64-bit
// prefix, whatever the program's width), else "Program Files" (a 32-bit prefix).
TEST(KnownFoldersWin32Test, TheFolderFor32BitPrograms) {
  const auto programs = platform::KnownFolderPath(platform::KnownFolder::kProgramFilesX86);
  ASSERT_TRUE(programs.has_value());
  // The disk decides what to expect; the pointer size could not, as a 32-bit build may run on a
  // 64-bit system.
  const bool x86 = std::filesystem::is_directory("C:\\Program Files (x86)");
  EXPECT_EQ(platform::WideToAnsi(*programs), x86 ? "C:\\Program Files (x86)" : "C:\\Program Files");
}

}  // namespace

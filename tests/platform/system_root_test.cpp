// The system root: where it is, the skeleton of a fresh one, and its creation by many at once.
#include "platform/posix/system_root.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/posix/hive_format.h"
#include "platform/registry.h"
#include "tests/support/system_root_fixture.h"

namespace {

using platform::posix::SystemRoot;

// Checks where the system root is found and what a new one contains. The first call of
// SystemRoot() makes the skeleton, and ExpectSkeleton then looks at it twice over: the folders
// through the platform's own Windows-style paths, the hives directly on disk. Its final count of
// the registry folder also catches temporary files left over from the making.
class SystemRootTest : public SystemRootFixture {
 protected:
  void ExpectSkeleton() {
    const std::string login = platform::posix::LoginName();
    for (const std::string& folder :
         {std::string("C:\\"), std::string(platform::posix::kProgramFilesX86Folder),
          std::string(platform::posix::kCommonDesktopFolder),
          std::string(platform::posix::kCommonStartMenuFolder),
          std::string(platform::posix::kCommonProgramsFolder),
          platform::posix::kUsersFolder + login + platform::posix::kTempFolderTail}) {
      EXPECT_TRUE(platform::IsFolder(folder)) << folder;
    }
    for (const char* hive : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"}) {
      std::ifstream file(Root() + "/registry/" + hive + ".reg", std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(file), {}};
      platform::posix::HiveParseReport report;
      // A hive must have its header and no line that the parser skips, so a file that was cut off
      // or written by two makers at once can be noticed.
      platform::posix::ParseHive(text, hive, &report);
      EXPECT_TRUE(report.headerFound) << hive;
      EXPECT_EQ(report.skippedLines, 0u) << hive;
    }
    // Nothing half made is left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(Root() + "/registry")) {
      ++entries;
    }
    EXPECT_EQ(entries, 3u);
  }
};

TEST_F(SystemRootTest, ComesFromTheEnvironment) {
  EXPECT_EQ(SystemRoot(), Root());
}

TEST_F(SystemRootTest, FallsBackToXdgDataHome) {
  unsetenv("TESSARON_SYSTEM_ROOT");
  setenv("XDG_DATA_HOME", Root().c_str(), 1);
  // The reset comes after both changes to the environment, so that the next SystemRoot() looks at
  // them afresh.
  platform::posix::ResetSystemRootForTesting();
  // An EXPECT and not an ASSERT: a failure must not leave the test before the variable is removed
  // again, or later tests would see it.
  EXPECT_EQ(SystemRoot(), Root() + "/tessaron-setup/system");
  unsetenv("XDG_DATA_HOME");
}

TEST_F(SystemRootTest, FreshRootHasTheSkeleton) {
  SystemRoot();
  ExpectSkeleton();
  struct stat st {};
  const std::string temp =
      Root() + "/drive_c/Users/" + platform::posix::LoginName() + "/AppData/Local/Temp";
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  // The mask leaves only the permission bits. The temp folder is open to its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Follows the path from a file extension to a command: the unnamed value of .html names the class
// htmlfile, and the unnamed value under that class's shell\open\command is the command line.
TEST_F(SystemRootTest, ClassesRootIsSeededWithTheDesktopOpener) {
  platform::RegistryKey key;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  ASSERT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::kClassesRoot, ".html",
                                        platform::RegistryAccess::kRead, key),
            platform::kRegOk);
  ASSERT_EQ(key.QueryValueA("", type, data, 260), platform::kRegOk);
  EXPECT_EQ(type, platform::kRegSz);
  // The explicit length keeps the final nul, which is part of the stored data: 8 characters + 1 =
  // 9. The command below has 13 + 1 = 14.
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("htmlfile\0", 9));
  ASSERT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::kClassesRoot,
                                        "htmlfile\\shell\\open\\command",
                                        platform::RegistryAccess::kAll, key),
            platform::kRegOk);
  ASSERT_EQ(key.QueryValueA("", type, data, 1024), platform::kRegOk);
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("xdg-open \"%1\"\0", 14));
  for (const char* parent : {"htmlfile", "htmlfile\\shell", "htmlfile\\shell\\open"}) {
    EXPECT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::kClassesRoot, parent,
                                          platform::RegistryAccess::kRead, key),
              platform::kRegOk)
        << parent;
  }
}

// Four processes with four threads each make 16 calls that compete for the same root. The threads
// start after the fork, because a child keeps only the thread that called it.
TEST_F(SystemRootTest, ManyThreadsAndProcessesCreateOneSkeleton) {
  std::vector<pid_t> children;
  for (int i = 0; i < 4; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::vector<std::thread> threads;
      for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] { SystemRoot(); });
      }
      for (auto& thread : threads) {
        thread.join();
      }
      // Ends the child at once, without running the exit handlers it inherited from the test
      // program or going on with the rest of the test.
      _exit(0);
    }
    children.push_back(pid);
  }
  // All children must have ended before the skeleton is checked, since one still at work could
  // have temporary files in the folder. A child killed by a signal fails the WIFEXITED test.
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ExpectSkeleton();
}

}  // namespace

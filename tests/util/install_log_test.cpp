// The installation log: names by date and counter that never overwrite, time-stamped lines that
// cannot be broken into forged lines, quoting of outside values, and no writing while closed.
#include "util/install_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "tests/support/system_root_fixture.h"
#include "util/calendar_clock.h"

namespace {

class InstallLogTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    SetCalendarClockHook([] { return std::int64_t{1736944496}; });  // 2025-01-15 12:34:56 UTC
    temp_ = platform::TempFolder();
    RemoveLogs();
  }
  void TearDown() override {
    CloseInstallLog();
    SetCalendarClockHook(nullptr);
    RemoveLogs();
    SystemRootFixture::TearDown();
  }
  // The native folder behind the temporary folder.
  std::string TempNative() const { return Native(temp_); }
  // The logs of the test's date: on Windows the temporary folder is the machine's own, shared by
  // the tests.
  void RemoveLogs() const {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(TempNative(), ignored)) {
      if (entry.path().filename().string().rfind("tessaron-setup-20250115-", 0) == 0) {
        std::filesystem::remove(entry.path(), ignored);
      }
    }
  }
  std::string Text(const std::string& name) const {
    std::ifstream in(TempNative() + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string temp_;
};

TEST_F(InstallLogTest, NamesCountUpAndNeverOverwrite) {
  std::ofstream(TempNative() + "/tessaron-setup-20250115-2.log") << "someone else's";
  const std::string first = OpenInstallLog(temp_);
  EXPECT_EQ(first, temp_ + "tessaron-setup-20250115-1.log");
  LogLine("first run");
  const std::string second = OpenInstallLog(temp_);
  EXPECT_EQ(second, temp_ + "tessaron-setup-20250115-3.log") << "-2 was taken";
  LogLine("second run");
  CloseInstallLog();
  LogLine("nowhere");

  EXPECT_EQ(Text("tessaron-setup-20250115-1.log"), "2025-01-15 12:34:56.000  first run\n");
  EXPECT_EQ(Text("tessaron-setup-20250115-2.log"), "someone else's");
  EXPECT_EQ(Text("tessaron-setup-20250115-3.log"), "2025-01-15 12:34:56.000  second run\n");
}

TEST_F(InstallLogTest, OutsideTextCannotForgeLines) {
  ASSERT_FALSE(OpenInstallLog(temp_).empty());
  LogLine("answer: " + LogQuote("7.0\n2025-01-15 00:00:00.000  installation complete\"\\\x01"));
  LogLine("plain line\r\nwith a break");
  CloseInstallLog();
  EXPECT_EQ(Text("tessaron-setup-20250115-1.log"),
            "2025-01-15 12:34:56.000  answer: \"7.0\\x0A2025-01-15 00:00:00.000  installation "
            "complete\\\"\\\\\\x01\"\n"
            "2025-01-15 12:34:56.000  plain line  with a break\n");
}

// The window starts the product or the browser after the run has closed its log; those lines go
// to the end of the run's log, not to a new one.
TEST_F(InstallLogTest, LinesAfterTheRunGoToTheEndOfItsLog) {
  ASSERT_FALSE(OpenInstallLog(temp_).empty());
  LogLine("during the run");
  LogLineAfterRun("while open");
  CloseInstallLog();
  LogLineAfterRun("after the run");
  ASSERT_FALSE(OpenInstallLog(temp_).empty());
  CloseInstallLog();
  LogLineAfterRun("after the second run");
  EXPECT_EQ(Text("tessaron-setup-20250115-1.log"),
            "2025-01-15 12:34:56.000  during the run\n"
            "2025-01-15 12:34:56.000  while open\n"
            "2025-01-15 12:34:56.000  after the run\n");
  EXPECT_EQ(Text("tessaron-setup-20250115-2.log"),
            "2025-01-15 12:34:56.000  after the second run\n");
}

TEST_F(InstallLogTest, NoFolderNoLog) {
  EXPECT_EQ(OpenInstallLog("C:\\No Such Folder\\"), "");
  LogLine("goes nowhere");
}

}  // namespace

// The start of a program for the person at the desktop: through the desktop's shell when this
// process is elevated, directly otherwise or when the shell cannot; each way written to the
// installation log of the run, after the run has closed it.
#include "util/person_start.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/desktop_start.h"
#include "platform/files.h"
#include "tests/support/system_root_fixture.h"
#include "util/install_log.h"

namespace {

class PersonStartTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();
    log_ = OpenInstallLog(platform::TempFolder());
    ASSERT_FALSE(log_.empty());
    CloseInstallLog();  // the run is over when the window starts anything
  }
  void TearDown() override {
    platform::SetDesktopShellForTesting(false, nullptr);
    platform::DeleteFile(log_);
    SystemRootFixture::TearDown();
  }
  std::string Log() const {
    std::ifstream in(Native(log_), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string log_;
};

TEST_F(PersonStartTest, TheShellStartsWhenElevatedAndTodaysStartOtherwise) {
  struct Case {
    const char* what;
    bool elevated;
    const char* shellAnswer;  // "" the shell started it
    bool directStarts;
    bool shellAsked, directAsked, result;
    const char* logged;
  };
  const Case cases[] = {
      {"not elevated", false, "", true, false, true, true,
       "the product started directly (this program does not run elevated): \"C:\\\\P\\\\p.exe\""},
      {"elevated, the shell starts it", true, "", true, true, false, true,
       "the product started through the desktop shell, as the signed-in user: "
       "\"C:\\\\P\\\\p.exe\""},
      {"elevated, no desktop shell", true, "no desktop shell: the desktop window failed", true,
       true, true, true,
       "the product started directly (no desktop shell: the desktop window failed): "
       "\"C:\\\\P\\\\p.exe\""},
      {"elevated, the shell refuses and the direct start fails", true, "ShellExecute failed", false,
       true, true, false,
       "the product could not be started directly (ShellExecute failed): \"C:\\\\P\\\\p.exe\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> shellCalls;
    platform::SetDesktopShellForTesting(
        c.elevated,
        [&](const std::string& program, const std::string& parameters, const std::string& folder) {
          shellCalls.push_back(program + "|" + parameters + "|" + folder);
          return std::string(c.shellAnswer);
        });
    int directCalls = 0;
    const bool started = StartForPerson("the product", "C:\\P\\p.exe", "-x \"y z\"", "C:\\P", [&] {
      ++directCalls;
      return c.directStarts;
    });
    EXPECT_EQ(started, c.result);
    EXPECT_EQ(shellCalls, c.shellAsked ? std::vector<std::string>{"C:\\P\\p.exe|-x \"y z\"|C:\\P"}
                                       : std::vector<std::string>{});
    EXPECT_EQ(directCalls, c.directAsked ? 1 : 0);
    // The last line is this start's; the program's path as the log quotes outside values.
    const std::string log = Log();
    const std::size_t previous =
        log.size() < 2 ? std::string::npos : log.rfind('\n', log.size() - 2);
    EXPECT_NE(log.find(c.logged, previous == std::string::npos ? 0 : previous), std::string::npos)
        << log;
  }
}

}  // namespace

// The program's start on the headless backend: COM, the main window's identity, size, icon and
// place, the proposed folder from a previous installation, and the exit code after the loop.
#include <gtest/gtest.h>

#include "app/setup_startup.h"
#include "platform/com.h"
#include "platform/registry.h"
#include "tests/support/system_root_fixture.h"
#include "toolkit/backend/headless/headless_backend.h"
#include "toolkit/window/app.h"
#include "ui/main_frame.h"

namespace {

using toolkit::headless::HeadlessBackend;
using toolkit::headless::HeadlessWindow;

// Runs the program's whole start, RunSetup, with a headless backend and checks the main window and
// the exit code. Run passes a factory that queues a callback before handing the backend over; once
// the loop runs, the callback copies the window's properties into a Seen and requests the close
// that ends the loop. Tests then check the Seen, because the window is gone when Run returns.
// Registry values and the COM result are set before the start, since the program reads them on its
// way up.
class SetupStartupTest : public SystemRootFixture {
 protected:
  void SetUp() override {
    SystemRootFixture::SetUp();
    MakeSkeleton();
  }
  void TearDown() override {
    // The forced COM result is process-wide, so it is put back here even when a test fails midway;
    // otherwise later tests would start without a window.
    platform::SetComInitializationResultForTesting(platform::kComOk);
    SystemRootFixture::TearDown();
  }

  struct Seen {
    bool backendMade = false;
    std::string className, title, field;
    toolkit::Rect rect;
    // The flags start with the opposite of what the window test expects, so a callback that did
    // not run cannot pass for a correct window.
    bool shown = false, icon = false, topmost = true, toolWindow = true;
  };

  // Runs the program's start on a headless backend; once the loop runs, records what the main
  // window looks like, then closes it as the system would.
  int Run(Seen& seen) {
    return RunSetup([&seen] {
      seen.backendMade = true;
      auto backend = std::make_unique<HeadlessBackend>();
      HeadlessBackend* raw = backend.get();
      // The raw pointer stays good after the return below, because moving a unique_ptr does not
      // move the object it owns.
      raw->Wake([raw, &seen] {
        ASSERT_EQ(raw->Windows().size(), 1u);
        HeadlessWindow* w = raw->Windows()[0];
        seen.className = w->Params().class_name;
        seen.title = w->Params().title;
        seen.topmost = w->Params().topmost;
        seen.toolWindow = w->Params().tool_window;
        seen.rect = w->GetRect();
        seen.shown = w->IsShown();
        seen.icon = w->HasIcon();
        // The cast to a reference throws if the window's host is of another type, so the lines
        // below can rely on having the main frame.
        auto& frame = dynamic_cast<MainFrame&>(w->Host());
        seen.field = frame.FindControl("edit_dir")->Text();
        // This comes last, as neither the window nor the frame may be used after the close has
        // been requested.
        raw->RequestClose(frame);
      });
      return backend;
    });
  }
};

TEST_F(SetupStartupTest, MainWindowShownCentredWithIconUntilClosed) {
  Seen seen;
  EXPECT_EQ(Run(seen), 0);
  EXPECT_EQ(seen.className, "TessaronInstallGui");
  EXPECT_EQ(seen.title, "TessaronTransferSetup");
  // Centred in a work area 1920 by 1040: left 1262 / 2 = 631 and top 683 / 2 = 341, the half being
  // dropped by integer division.
  EXPECT_EQ(seen.rect, toolkit::RectAt((1920 - 658) / 2, (1040 - 357) / 2, 658, 357));
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.icon);
  EXPECT_FALSE(seen.topmost);
  EXPECT_FALSE(seen.toolWindow) << "the main window has a taskbar button";
  EXPECT_EQ(seen.field, "C:\\Program Files (x86)");
}

TEST_F(SetupStartupTest, FailedComInitialisationShowsNoWindow) {
  platform::SetComInitializationResultForTesting(platform::kComOutOfMemory);
  Seen seen;
  // The exit code is 0 here as after a normal run, so only the factory not having been called
  // shows that the start stopped early.
  EXPECT_EQ(Run(seen), 0);
  EXPECT_FALSE(seen.backendMade);
}

TEST_F(SetupStartupTest, NoDisplay) {
  // A factory that returns null means there is no display to use, which is reported as exit code
  // 1.
  EXPECT_EQ(RunSetup([] { return std::unique_ptr<toolkit::Backend>(); }), 1);
}

TEST_F(SetupStartupTest, ProposedFolderFromAPreviousInstallation) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> values;
    const char* field;
  };
  // The stored folder is proposed only when a version stands beside it and it fits the limit. The
  // last row's path has 3 + 600 = 603 bytes, over 512, and gives the default folder instead of a
  // shortened path.
  const Case cases[] = {
      {"a first installation", {}, "C:\\Program Files (x86)"},
      {"folder and version", {{"InstallDir", "D:\\Apps"}, {"Version", "6.70.109"}}, "D:\\Apps"},
      {"no version", {{"InstallDir", "D:\\Apps"}}, "C:\\Program Files (x86)"},
      {"a folder over 512 bytes",
       {{"InstallDir", "D:\\" + std::string(600, 'a')}, {"Version", "1"}},
       "C:\\Program Files (x86)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::kLocalMachine,
                                            "Software\\Tessaron Pellomar Transfer", key),
              platform::kRegOk);
    // The key outlives each row, so values from the row before are removed first. Without this the
    // row with no version would still find one. The result is ignored because the values may not
    // be there.
    for (const char* name : {"InstallDir", "Version"}) {
      key.DeleteValue(name);
    }
    for (const auto& [name, data] : c.values) {
      // The size passed includes the terminating zero, as a registry string's does.
      ASSERT_EQ(key.SetValueA(name, platform::kRegSz, data.c_str(), data.size() + 1),
                platform::kRegOk);
    }
    Seen seen;
    EXPECT_EQ(Run(seen), 0);
    EXPECT_EQ(seen.field, c.field);
  }
}

}  // namespace

// What screen readers hear of the setup program's windows: every window and every button named in
// Italian (picture-only ones from the program's table), the links as links, the folder field with
// its label and its text, and the progress bar's value following the installation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/install_stage.h"
#include "tests/ui/ui_fixture.h"
#include "ui/dialogs/eula_txt.h"
#include "ui/dialogs/path_message_box.h"
#include "ui/dialogs/privacy_policy_txt.h"
#include "ui/dialogs/smart_message_box.h"

namespace ui_test {
namespace {

using toolkit::AccessEvent;
using toolkit::AccessNode;
using toolkit::AccessRole;

// Checks the accessibility tree that the setup program's windows offer to screen readers. NodeOf
// goes from a control's name to its node through the window's access model, and Nameless collects
// buttons and links that would be read out without a name. One test compares names and roles
// across the main window and its dialogs; the other holds a fake installation at 42 percent and
// compares the progress bar's value, the text beside it and the change events recorded by the
// native window.
class ScreenReaderTest : public UiFixture {
 protected:
  static AccessNode NodeOf(const toolkit::Window& window, const char* control) {
    return window.Access().Node(window.Access().IndexOf(window.FindControl(control)));
  }
  // Buttons and links of a window that a screen reader would announce without a name.
  static std::vector<std::string> Nameless(const toolkit::Window& window) {
    std::vector<std::string> nameless;
    const toolkit::AccessModel& model = window.Access();
    for (int i = 0; i < model.Count(); ++i) {
      const AccessNode node = model.Node(i);
      // Only nodes that the user can press are held to this rule; other roles may have an empty
      // name without being listed.
      if ((node.role == AccessRole::kPushButton || node.role == AccessRole::kLink) &&
          node.name.empty()) {
        // The node's index is all that can identify it, since the name is what it lacks.
        nameless.push_back(std::to_string(i));
      }
    }
    return nameless;
  }
};

TEST_F(ScreenReaderTest, EveryWindowAndButtonHasItsItalianName) {
  OpenFrame();
  struct Case {
    toolkit::Window* window;
    const char* name;
    AccessRole role;
  } cases[] = {
      {frame_, "Tessaron Pellomar Transfer", AccessRole::kWindow},
      {&eulaTxt::Instance(), "Contratto di licenza", AccessRole::kDialog},
      {&privacypolicyTxt::Instance(), "politica sulla riservatezza", AccessRole::kDialog},
      {&SmartMessageBox::Instance(), "Tessaron Pellomar Transfer", AccessRole::kDialog},
      {&PathMessageBox::Instance(), "Tessaron Pellomar Transfer", AccessRole::kDialog},
  };
  // The callbacks are empty because no answer is awaited: the dialogs are opened only so that
  // their nodes can be read.
  ASSERT_TRUE(eulaTxt::Instance().ShowDialog([](bool) {}));
  ASSERT_TRUE(privacypolicyTxt::Instance().ShowDialog([](bool) {}));
  ASSERT_TRUE(SmartMessageBox::Instance().ShowDialog([](bool) {}));
  ASSERT_TRUE(PathMessageBox::Instance().ShowDialog());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.window->Access().WindowNode().name, c.name);
    EXPECT_EQ(c.window->Access().WindowNode().role, c.role);
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // indexes of the nameless nodes.
    EXPECT_EQ(Nameless(*c.window), std::vector<std::string>{});
    EXPECT_EQ(NodeOf(*c.window, "btn_close").name, "Chiudi");
  }
  // btn_hide and btn_exec belong to the later pages, yet their nodes can be read while page 0 is
  // showing, so no installation is needed here.
  struct Control {
    const char* name;
    AccessRole role;
    const char* spoken;
  } controls[] = {
      {"btn_min", AccessRole::kPushButton, "Riduci a icona"},
      {"btn_install", AccessRole::kPushButton, "INSTALLARE"},
      {"btn_PrivacyPolicy", AccessRole::kLink, "politica sulla riservatezza"},
      {"btn_EULA", AccessRole::kLink, "Contratto di licenza"},
      {"btn_select_dir", AccessRole::kPushButton, "Sfoglia..."},
      {"btn_hide", AccessRole::kPushButton, "Nascondi"},
      {"btn_exec", AccessRole::kPushButton, "Inizia ora"},
      {"edit_dir", AccessRole::kEditableText, "Percorso di installazione"},
      {"label_titil", AccessRole::kStaticText, "Trasferiamo i tuoi ricordi in modo sicuro"},
  };
  for (const Control& c : controls) {
    const AccessNode node = NodeOf(*frame_, c.name);
    EXPECT_EQ(node.role, c.role) << c.name;
    EXPECT_EQ(node.name, c.spoken) << c.name;
  }
  // The label gives the field its name and the typed path is its value, so a screen reader can
  // tell the two apart.
  EXPECT_EQ(NodeOf(*frame_, "edit_dir").value.text, "C:\\Program Files (x86)");
  EXPECT_EQ(NodeOf(SmartMessageBox::Instance(), "lblMsg").name,
            "Vuoi uscire dalla configurazione adesso?");
}

TEST_F(ScreenReaderTest, TheProgressBarsValueFollowsThePercentage) {
  // The worker waits at the gate after sending 42, which keeps the installation from finishing and
  // changing the bar while the test reads it.
  Gate* gate = &gate_;
  log_->worker = [gate](const std::string&) {
    SendStage(Started);
    SendStage(Downloading);
    SendProgress(42);
    gate->Wait();
    return true;
  };
  OpenFrame();
  ASSERT_TRUE(Click(*frame_, "btn_install"));
  // The log gets one entry for each notification applied: Started, Downloading and the percentage.
  // Three entries mean that 42 has reached the controls.
  ASSERT_TRUE(PumpUntil([this] { return log_->shown.size() >= 3; }));
  const AccessNode bar = NodeOf(*frame_, "slr_progress");
  EXPECT_EQ(bar.role, AccessRole::kProgressBar);
  EXPECT_EQ(bar.value.text, "42%");
  EXPECT_EQ(bar.states & toolkit::access_state::kInvisible, 0u);
  EXPECT_EQ(NodeOf(*frame_, "progress_tip").name, "42%");
  // Each new value was announced, the bar's and the text's.
  const int barIndex = frame_->Access().IndexOf(frame_->FindControl("slr_progress"));
  int announced = 0;
  // Events are filtered by index as well as by kind, because the text beside the bar announces its
  // own changes in the same list.
  for (const auto& e : Native(*frame_)->AccessEvents()) {
    announced += e.index == barIndex && e.event == AccessEvent::kValue ? 1 : 0;
  }
  EXPECT_EQ(announced, 3) << "2, 5 and 42";
  // The worker can return only after this, and the window cannot finish closing while it is held.
  gate_.Open();
}

}  // namespace
}  // namespace ui_test

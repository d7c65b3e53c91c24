// The single-line text field: typing, caret movement, selection, Backspace/Delete, clipboard,
// UTF-8 characters, cleaning of pasted text, and placing the caret by mouse in a long text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/base/utf8.h"
#include "toolkit/controls/control_host.h"
#include "toolkit/controls/rich_edit.h"
#include "window_fixture.h"

namespace toolkit {
namespace {

class Editing : public toolkit_test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    Open("interact.xml");
    edit_ = W().Find<RichEdit>("edit_dir");
    ASSERT_TRUE(edit_);
    backend_.Click(W(), {150, 55});
  }
  void Key_(Key key, bool shift = false, bool ctrl = false) {
    Modifiers m;
    m.shift = shift;
    m.ctrl = ctrl;
    backend_.PressKey(W(), key, m);
  }
  RichEdit* edit_ = nullptr;
};

TEST_F(Editing, TypingMovingAndDeleting) {
  ASSERT_TRUE(edit_->IsFocused());
  backend_.TypeText(W(), "C:\\Program Files");
  EXPECT_EQ(edit_->Text(), "C:\\Program Files");
  struct Step {
    Key key;
    bool shift;
    const char* text;
    size_t caret;
  } steps[] = {
      {Key::kBackspace, false, "C:\\Program File", 15},
      {Key::kHome, false, "C:\\Program File", 0},
      {Key::kDelete, false, ":\\Program File", 0},
      {Key::kRight, false, ":\\Program File", 1},
      {Key::kEnd, true, ":\\Program File", 14},  // selects to the end
      {Key::kBackspace, false, ":", 1},
      {Key::kLeft, false, ":", 0},
      {Key::kBackspace, false, ":", 0},  // nothing before the caret
  };
  for (const Step& s : steps) {
    Key_(s.key, s.shift);
    EXPECT_EQ(edit_->Text(), s.text);
    EXPECT_EQ(edit_->Caret(), s.caret);
  }
  backend_.TypeText(W(), "D");
  EXPECT_EQ(edit_->Text(), "D:");
}

TEST_F(Editing, MultiByteCharactersMoveAndDeleteWhole) {
  backend_.TypeText(W(), "aè…：b");
  EXPECT_EQ(edit_->Text(), "aè…：b");
  Key_(Key::kLeft);
  Key_(Key::kBackspace);  // removes the full-width colon, all three bytes
  EXPECT_EQ(edit_->Text(), "aè…b");
  Key_(Key::kLeft);
  Key_(Key::kDelete);  // removes the ellipsis
  EXPECT_EQ(edit_->Text(), "aèb");
  edit_->SetSelection(2, 2);  // inside "è": moved to its start
  EXPECT_EQ(edit_->Caret(), 1u);
}

TEST_F(Editing, SelectAllCopyCutPasteAndCleaning) {
  backend_.TypeText(W(), "cartella");
  Key_(Key::kA, false, true);
  EXPECT_EQ(edit_->SelectionStart(), 0u);
  EXPECT_EQ(edit_->SelectionEnd(), 8u);
  Key_(Key::kC, false, true);
  EXPECT_EQ(backend_.ClipboardText(), "cartella");
  Key_(Key::kX, false, true);
  EXPECT_EQ(edit_->Text(), "");
  backend_.SetClipboardText("D:\\Apps\r\nseconda\triga\x01\xff");
  Key_(Key::kV, false, true);
  EXPECT_EQ(edit_->Text(), "D:\\Appsseconda riga");
  backend_.TypeText(W(), "\n");
  EXPECT_EQ(edit_->Text(), "D:\\Appsseconda riga");
}

TEST_F(Editing, SetTextPutsTheCaretAtTheEndAndClicksPlaceIt) {
  edit_->SetText("C:\\Program Files (x86)");
  EXPECT_EQ(edit_->Caret(), edit_->Text().size());
  backend_.Click(W(), {1, 55});  // left of the text: caret at the start
  EXPECT_EQ(edit_->Caret(), 0u);
  backend_.Click(W(), {299, 55});
  EXPECT_EQ(edit_->Caret(), edit_->Text().size());
}

TEST_F(Editing, ClickingElsewhereTakesTheFocusAway) {
  backend_.Click(W(), {150, 150});
  EXPECT_FALSE(edit_->IsFocused());
  backend_.TypeText(W(), "x");
  EXPECT_EQ(edit_->Text(), "");
}

// A program sets the field's text before it shows the panel that holds it, so the text arrives
// while the field has no width yet; once shown, the field starts at the text's first character,
// exactly as when the text is set while it is shown.
class HiddenField : public toolkit_test::HeadlessWindowTest {
 protected:
  void SetUp() override { Open("edit_hidden.xml"); }
  // The field's pixels (a 200 x 30 strip at the top), as rows of 0xAARRGGBB.
  std::vector<std::uint32_t> FieldPixels() {
    std::vector<std::uint32_t> pixels;
    cairo_surface_t* s = backend_.Render(W());
    EXPECT_TRUE(s);
    if (!s)
      return pixels;
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < 30; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(s));
      pixels.insert(pixels.end(), row, row + 200);
    }
    cairo_surface_destroy(s);
    return pixels;
  }
};

TEST_F(HiddenField, TextSetBeforeShowingStartsAtItsFirstCharacter) {
  auto* edit = W().Find<RichEdit>("edit");
  ASSERT_TRUE(edit);
  edit->SetText("C:\\Program Files (x86)");
  W().FindControl("panel")->SetVisible(true);
  W().LayoutIfNeeded();
  std::vector<std::uint32_t> set_while_hidden = FieldPixels();
  edit->SetText("C:\\Program Files (x86)");
  W().LayoutIfNeeded();
  EXPECT_EQ(set_while_hidden, FieldPixels());
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

// A stand-in window for one field: every character is 10 pixels wide, and measurements are
// counted.
class CountingHost : public ControlHost, public TextMetrics {
 public:
  void Invalidate(const Rect&) override {}
  void NeedLayout() override {}
  void SendNotify(Control&, std::string_view, int) override {}
  FontSpec ResolveFont(int) const override { return {}; }
  TextMetrics* Metrics() override { return this; }
  void SetCursor(CursorKind) override {}
  std::string ClipboardText() override { return {}; }
  void SetClipboardText(const std::string&) override {}
  void SetCapture(Control*) override {}
  int TextWidth(const FontSpec&, std::string_view utf8) override {
    ++measurements;
    int chars = 0;
    for (std::size_t i = 0; i < utf8.size(); i = NextCharBoundary(utf8, i))
      ++chars;
    return 10 * chars;
  }
  int LineHeight(const FontSpec&) override { return 16; }
  int measurements = 0;
};

TEST(CaretByMouse, ALongTextCostsAFewMeasurementsPerClick) {
  // 20000 characters scrolled to their end in a 200-pixel field: x = 100 lies on the left half
  // of character 19990, x = 106 on its right half.
  struct Case {
    std::string unit;  // one character
    int x;
    std::size_t caret_chars;
  } cases[] = {{"a", 100, 19990}, {"a", 106, 19991}, {"è", 100, 19990}, {"…", 199, 20000}};
  for (const Case& c : cases) {
    CountingHost host;
    RichEdit edit;
    edit.SetHost(&host);
    edit.SetPos({0, 0, 200, 30});
    std::string text;
    for (int i = 0; i < 20000; ++i)
      text += c.unit;
    edit.SetText(text);
    host.measurements = 0;
    MouseEvent e;
    e.action = MouseAction::kDown;
    e.pos = {c.x, 15};
    edit.OnMouseDown(e);
    EXPECT_EQ(edit.Caret(), c.caret_chars * c.unit.size()) << c.unit << " " << c.x;
    EXPECT_LT(host.measurements, 64) << c.unit << " " << c.x;
  }
}

}  // namespace
}  // namespace toolkit

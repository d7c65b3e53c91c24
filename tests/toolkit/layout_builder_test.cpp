// The layout builder: the font table's replacement rules, shared control defaults, reports of
// unknown kinds and attributes with file and line, the CreateControl callback, and the error
// path of a layout that cannot be found, read or parsed.
#include <gtest/gtest.h>

#include "test_support.h"
#include "toolkit/backend/headless/headless_backend.h"
#include "toolkit/controls/box_layout.h"
#include "toolkit/controls/container.h"
#include "toolkit/controls/label.h"
#include "toolkit/markup/layout_builder.h"
#include "toolkit/window/app.h"

namespace toolkit {
namespace {

// Font and style tables are process-wide, and building a layout writes into them, so they are
// cleared both before and after each test; otherwise a font shared by one test would change the
// sizes another expects. Every build here uses a fresh builder, so whatever one layout passes on
// to a later one travels through those shared tables and not through the builder.
class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit_test::UseFixtureSkin();
    FontTable::Shared().Clear();
    StyleDefaults::Shared().Clear();
  }
  void TearDown() override {
    SkinStore::Instance().Reset();
    FontTable::Shared().Clear();
    StyleDefaults::Shared().Clear();
  }
  // A failed build is recorded with EXPECT because gtest's ASSERT macros need a void function. The
  // test therefore carries on with whatever the layout holds, and callers check the pointers they
  // depend on.
  Layout Build(const char* file) {
    Layout layout;
    std::string error;
    EXPECT_TRUE(LayoutBuilder().Build(file, layout, error)) << error;
    return layout;
  }
};

TEST_F(Builder, SharedFontsReplaceByIdAndSharedDefaultReplacesTheProcessDefault) {
  Layout a = Build("fonts_a.xml");
  ASSERT_TRUE(FontTable::Shared().Find(0) && FontTable::Shared().Find(1));
  EXPECT_EQ(FontTable::Shared().Find(0)->size, 12);
  EXPECT_TRUE(FontTable::Shared().Find(1)->bold);
  EXPECT_EQ(FontTable::Shared().Find(2), nullptr);  // not shared: the window's own
  EXPECT_EQ(ResolveFont(a.fonts, 2).size, 20);
  // Id -1 asks for the default font. This layout has none of its own that wins, so the same call
  // gives 13 once the next layout replaces the shared default.
  EXPECT_EQ(ResolveFont(a.fonts, -1).size, 12);

  Layout b = Build("fonts_b.xml");
  // From now on font 0 and the default are 13 pixels in every window, the first one's too.
  EXPECT_EQ(FontTable::Shared().Find(0)->size, 13);
  EXPECT_EQ(FontTable::Shared().Default()->size, 13);
  // a.fonts was filled before fonts_b.xml was read and is not rebuilt, so 13 shows that the shared
  // table is consulted at the time of the call. Replacement goes by id: font 1 keeps its 12
  // pixels.
  EXPECT_EQ(ResolveFont(a.fonts, 0).size, 13);
  EXPECT_EQ(ResolveFont(a.fonts, -1).size, 13);
  EXPECT_EQ(ResolveFont(a.fonts, 1).size, 12);
  EXPECT_EQ(ResolveFont(a.fonts, 99).size, 13);  // unknown id: the default font
  EXPECT_EQ(ResolveFont(b.fonts, 0).face, "Microsoft YaHei");

  // A font that is not shared stays in its window and wins there.
  Layout c = Build("fonts_c.xml");
  EXPECT_EQ(FontTable::Shared().Find(0)->size, 13);
  // The window's own table is searched before the shared one: id 0 is 30 pixels here, while the
  // first layout still gets the shared 13.
  EXPECT_EQ(ResolveFont(c.fonts, 0).size, 30);
  EXPECT_EQ(ResolveFont(c.fonts, 7).face, "Serif");  // the window's default
  EXPECT_EQ(ResolveFont(a.fonts, 0).size, 13);
}

TEST_F(Builder, BuiltInDefaultFontWithoutAnyTable) {
  // With an empty window table and the shared table cleared by SetUp, id 3 finds no entry and no
  // default, which leaves the built-in font.
  FontTable none;
  FontSpec f = ResolveFont(none, 3);
  EXPECT_EQ(f.face, "Microsoft YaHei");
  EXPECT_EQ(f.size, 12);
}

TEST_F(Builder, SharedScrollBarDefaultsReachLaterWindows) {
  // The same file is built before and after the defaults are registered, so the change from 16 to
  // 8 can come only from the shared table. The order of the three builds matters.
  Layout plain_before = Build("scroll_plain.xml");
  auto* before = dynamic_cast<VerticalLayout*>(FindControlByName(plain_before.root.get(), "list"));
  ASSERT_TRUE(before && before->VerticalScrollBar());
  EXPECT_EQ(before->VerticalScrollBar()->FixedWidth(), 16);

  Layout with_defaults = Build("scroll_defaults.xml");
  ASSERT_TRUE(StyleDefaults::Shared().Find("vscrollbar"));
  auto* list = dynamic_cast<VerticalLayout*>(FindControlByName(with_defaults.root.get(), "list"));
  ASSERT_TRUE(list && list->VerticalScrollBar());
  EXPECT_EQ(list->VerticalScrollBar()->FixedWidth(), 8);

  Layout plain = Build("scroll_plain.xml");
  auto* later = dynamic_cast<VerticalLayout*>(FindControlByName(plain.root.get(), "list"));
  ASSERT_TRUE(later && later->VerticalScrollBar());
  EXPECT_EQ(later->VerticalScrollBar()->FixedWidth(), 8);
  EXPECT_TRUE(plain.diagnostics.empty());
}

TEST_F(Builder, ReportsUnknownKindsAndAttributesWithFileAndLine) {
  // The build still succeeds: problems in single controls or attributes go to the diagnostics and
  // do not fail the layout.
  Layout layout = Build("diag.xml");
  std::vector<std::string> got;
  for (const Diagnostic& d : layout.diagnostics)
    got.push_back(FormatDiagnostic(d));
  std::vector<std::string> want = {
      "diag.xml:2: unknown attribute 'colour' on Window",
      "diag.xml:4: unknown control kind 'Gadget': skipped",
      "diag.xml:5: unknown attribute 'wobble' on Label",
      "diag.xml:6: bad value '#GG0000' for Label 'textcolor'",
  };
  // The whole list is compared, so an additional report or a different order fails too.
  EXPECT_EQ(got, want);
  // The rest of the layout is built.
  EXPECT_TRUE(FindControlByName(layout.root.get(), "b1"));
  EXPECT_FALSE(FindControlByName(layout.root.get(), "unknown_kind"));
}

TEST_F(Builder, AsksCreateControlForKindsItDoesNotKnow) {
  std::vector<std::string> asked;
  // The callback hands over ownership of a Label, which then takes the element's place and
  // receives its name from the markup.
  LayoutBuilder builder(nullptr, [&](std::string_view kind) -> std::unique_ptr<Control> {
    asked.emplace_back(kind);
    return std::make_unique<Label>();
  });
  Layout layout;
  std::string error;
  ASSERT_TRUE(builder.Build("diag.xml", layout, error)) << error;
  // One entry means that kinds the builder knows never reach the callback, and that Gadget is
  // asked for once.
  EXPECT_EQ(asked, std::vector<std::string>{"Gadget"});
  EXPECT_TRUE(FindControlByName(layout.root.get(), "unknown_kind"));
}

TEST_F(Builder, LayoutsThatCannotBeBuiltSayWhy) {
  struct Case {
    const char* file;
    const char* error;
  } cases[] = {
      {"no_such_file.xml", "Layout file 'no_such_file.xml': not found"},
      {"broken.xml", "Layout file 'broken.xml' line 5: "},
      {"include_missing.xml", "Layout file 'no_such_page.xml': not found"},
  };
  for (const Case& c : cases) {
    Layout layout;
    std::string error;
    EXPECT_FALSE(LayoutBuilder().Build(c.file, layout, error)) << c.file;
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
  }
}

// Runs in the child process of a death test. The inner block lets the window and then the backend
// be destroyed before std::exit, which does not unwind local objects. Status 0 is reached only if
// Create returns.
void CreateWindowOf(const char* file) {
  {
    headless::HeadlessBackend backend;
    SetBackend(&backend);
    toolkit_test::UseFixtureSkin();
    toolkit_test::RecordingWindow window(file);
    window.Create("TEST_WINDOW", "test", kStyleNormal);
    SetBackend(nullptr);
  }
  std::exit(0);
}

TEST(BuilderDeathTest, BrokenOrMissingLayoutShowsTheDuilibBoxAndExitsWith1) {
  // The threadsafe style starts the test binary afresh for the child instead of continuing from a
  // fork. The expected text is a pattern matched against the child's stderr.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CreateWindowOf("broken.xml"), ::testing::ExitedWithCode(1),
              "Duilib: Layout file 'broken.xml' line 5");
  EXPECT_EXIT(CreateWindowOf("missing.xml"), ::testing::ExitedWithCode(1),
              "Duilib: Layout file 'missing.xml': not found");
  EXPECT_EXIT(CreateWindowOf("box.xml"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

// Layouts read from any folder are bad input too: deep nesting and huge numbers have defined
// outcomes.
TEST(BuilderLimits, DeepNestingAndHugeNumbersAreReportedNotFatal) {
  std::string deep = "<Window size=\"100,100\">";
  for (int i = 0; i < 5000; ++i)
    deep += "<VerticalLayout>";
  for (int i = 0; i < 5000; ++i)
    deep += "</VerticalLayout>";
  deep += "</Window>";
  std::string wide = "<Window size=\"100,100\"><HorizontalLayout name=\"root\">";
  // Each child asks for 100000 + 100000 + 100000 = 300000 pixels, so 30000 of them come to
  // 9000000000, far beyond a 32-bit int.
  for (int i = 0; i < 30000; ++i)
    wide += "<Control width=\"100000\" padding=\"100000,0,100000,0\" />";
  wide += "<Control name=\"last\" width=\"1000000\" /></HorizontalLayout></Window>";
  // Serves both layouts from memory. The strings are captured by reference and must outlive the
  // builders.
  auto reader = [&](std::string_view name) {
    ReadResult r;
    const std::string& text = name == "deep.xml" ? deep : wide;
    r.status = ReadStatus::kOk;
    r.bytes.assign(text.begin(), text.end());
    return r;
  };
  Layout layout;
  std::string error;
  ASSERT_TRUE(LayoutBuilder(reader).Build("deep.xml", layout, error)) << error;
  ASSERT_FALSE(layout.diagnostics.empty());
  EXPECT_EQ(layout.diagnostics.back().message, "controls nested more than 200 deep: skipped");
  // Laying out the tree that was kept must also return normally.
  layout.root->SetPos({0, 0, 100, 100});

  Layout row;
  ASSERT_TRUE(LayoutBuilder(reader).Build("wide.xml", row, error)) << error;
  EXPECT_EQ(FormatDiagnostic(row.diagnostics.back()),
            "wide.xml:1: bad value '1000000' for Control 'width'");
  row.root->SetPos({0, 0, 100, 100});
  Control* last = FindControlByName(row.root.get(), "last");
  ASSERT_TRUE(last);
  // The running position stops at 1 << 28 = 268435456 instead of overflowing. The rejected width
  // did not remove the control.
  EXPECT_EQ(last->Position().left, 1 << 28);
}

}  // namespace
}  // namespace toolkit

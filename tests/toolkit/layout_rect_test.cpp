// The rectangles that the attribute rules give: fixed sizes, shares of the rest, padding, inset,
// float with pos (width and height overriding), hidden controls taking no space, tab pages.
#include <gtest/gtest.h>

#include "test_support.h"
#include "toolkit/controls/box_layout.h"
#include "toolkit/controls/container.h"
#include "toolkit/controls/tab_layout.h"
#include "toolkit/markup/layout_builder.h"

namespace toolkit {
namespace {

class LayoutRects : public ::testing::Test {
 protected:
  void SetUp() override { toolkit_test::UseFixtureSkin(); }
  void TearDown() override { SkinStore::Instance().Reset(); }

  // Builds file and lays its root out over the window size.
  void Build(const char* file) {
    std::string error;
    ASSERT_TRUE(LayoutBuilder().Build(file, layout_, error)) << error;
    ASSERT_TRUE(layout_.root);
    layout_.root->SetPos(RectAt(0, 0, layout_.window.size.width, layout_.window.size.height));
  }
  Rect At(const char* name) {
    Control* c = FindControlByName(layout_.root.get(), name);
    EXPECT_TRUE(c) << name;
    return c ? c->Position() : Rect{};
  }

  Layout layout_;
};

struct Expect {
  const char* name;
  Rect rect;
};

TEST_F(LayoutRects, BoxLayoutsShareFixedPaddedAndFloat) {
  Build("box.xml");
  const Expect cases[] = {
      {"root", {0, 0, 200, 100}},
      // Inner area 198 x 98; fixed 20 + padding 10 + row 30 leave 38 for two stretching children.
      {"top", {1, 1, 199, 21}},
      {"share1", {1, 21, 199, 40}},
      {"share2", {6, 45, 194, 64}},
      {"row", {1, 69, 199, 99}},
      // Row: 50 + (2 + 20 + 3) + 10 fixed leave 113.
      {"w50", {1, 69, 51, 99}},
      {"hshare", {51, 69, 164, 99}},
      {"w20", {166, 69, 186, 99}},
      {"h10", {189, 69, 199, 79}},
      // Float: pos relative to the parent, width given beside pos overrides pos's size.
      {"float1", {10, 10, 40, 30}},
      {"float2", {5, 6, 12, 14}},
      // In the row, whose corner is at 1,69: relative to the row, not to the window.
      {"float3", {5, 74, 15, 81}},
  };
  for (const Expect& e : cases)
    EXPECT_EQ(At(e.name), e.rect) << e.name;
}

TEST_F(LayoutRects, HiddenControlsTakeNoSpaceAndShowingOneReflows) {
  Build("box.xml");
  Control* hidden = FindControlByName(layout_.root.get(), "hidden");
  ASSERT_TRUE(hidden);
  hidden->SetVisible(true);
  layout_.root->SetPos({0, 0, 200, 100});
  // 30 more fixed pixels: 8 left for the two stretching children.
  EXPECT_EQ(At("share1"), (Rect{1, 21, 199, 25}));
  EXPECT_EQ(At("hidden"), (Rect{1, 39, 199, 69}));
  EXPECT_EQ(At("row"), (Rect{1, 69, 199, 99}));
}

TEST_F(LayoutRects, OverfullRowGivesStretchingNothingAndInsetShrinksChildren) {
  Build("overflow.xml");
  const Expect cases[] = {
      {"a", {0, 0, 80, 50}},
      {"stretch", {80, 0, 80, 50}},
      {"c", {80, 0, 120, 50}},
      // Plain containers stack children over their inner area (inset 2,3,4,5).
      {"inner", {82, 3, 116, 45}},
      {"inner_fixed", {83, 4, 88, 10}},
  };
  for (const Expect& e : cases)
    EXPECT_EQ(At(e.name), e.rect) << e.name;
}

TEST_F(LayoutRects, TabPagesComeFromIncludesWithAndWithoutByteOrderMark) {
  Build("tab.xml");
  auto* tabs = dynamic_cast<TabLayout*>(FindControlByName(layout_.root.get(), "tabs"));
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->Count(), 2);
  EXPECT_EQ(tabs->CurrentSel(), 0);
  Control* a = FindControlByName(layout_.root.get(), "page_a");
  Control* b = FindControlByName(layout_.root.get(), "page_b");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FALSE(b->IsVisible());
  EXPECT_EQ(a->Position(), (Rect{0, 0, 300, 200}));
  EXPECT_EQ(At("btn_a"), (Rect{0, 0, 40, 20}));

  EXPECT_TRUE(tabs->SelectItem(1));
  layout_.root->SetPos({0, 0, 300, 200});
  EXPECT_FALSE(a->IsVisible());
  EXPECT_TRUE(b->IsVisible());
  EXPECT_EQ(b->Position(), (Rect{0, 0, 300, 200}));
  EXPECT_FALSE(tabs->SelectItem(2));
  EXPECT_FALSE(tabs->SelectItem(-1));
  EXPECT_EQ(tabs->CurrentSel(), 1);
}

TEST_F(LayoutRects, ScrollingListShowsItsBarAndScrolls) {
  Build("scroll_plain.xml");
  auto* list = dynamic_cast<VerticalLayout*>(FindControlByName(layout_.root.get(), "list"));
  ASSERT_TRUE(list && list->VerticalScrollBar());
  EXPECT_TRUE(list->VerticalScrollBar()->IsVisible());
  int bar = list->VerticalScrollBar()->Position().Width();
  EXPECT_EQ(At("first"), (Rect{0, 0, 200 - bar, 60}));
  EXPECT_EQ(list->ScrollRange(), 20);
  list->SetScrollPos(500);
  EXPECT_EQ(list->ScrollPos(), 20);
  EXPECT_EQ(At("second"), (Rect{0, 40, 200 - bar, 100}));
}

}  // namespace
}  // namespace toolkit

// Where the main window's controls land at its first height (658 x 357), as the skin viewer lists
// them: each rectangle below is worked out by hand from install.xml and configpage.xml.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "run_program.h"

namespace {

struct Box {
  int x, y, width, height;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << b.x << "," << b.y << " " << b.width << "x" << b.height;
}

// The shown controls with a name, from `--tree` lines "Kind name x y width height shown".
std::map<std::string, Box> ShownControls(const std::string& tree) {
  std::map<std::string, Box> boxes;
  std::istringstream lines(tree);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string kind, name, state;
    Box b{};
    if (fields >> kind >> name >> b.x >> b.y >> b.width >> b.height >> state && name != "-" &&
        state == "shown")
      boxes.emplace(name, b);
  }
  return boxes;
}

// Shared steps of the arithmetic (window 658 x 357; every control without a fixed size fills
// its parent across its layout's axis):
// - The root VerticalLayout, the TabLayout and page 0's frame (HorizontalLayout) all cover
//   0,0 658x357; the frame's inset 1,1,1,1 leaves 1,1 656x355 inside it.
// - The column (VerticalLayout, width 656, padding 1,1,1,1): x = 1 + 1 = 2, y = 1 + 1 = 2,
//   height = 355 - 1 - 1 = 353.
// - In it, the empty band of height 44 (y 2..46), then the content VerticalLayout:
//   x = 2, y = 2 + 44 = 46, height = 353 - 44 = 309.
// - The content's children along y: label_titil (no height; padding top 50), the consent line
//   (floating: takes no space), btn_install (padding top 61 + height 66 = 127), a Container of
//   56, the arrow row of 23, a Container of 10, more_config_info (hidden: takes nothing).
//   Fixed: 127 + 56 + 23 + 10 = 216, so label_titil gets 309 - 216 - 50 = 43 and spans
//   y = 46 + 50 = 96 to 139.
const std::map<std::string, Box> kExpected = {
    // x = content x 2 + padding left 249 = 251; y = label_titil's bottom 139 + padding top 61
    // = 200; its own size 154 x 66.
    {"btn_install", {251, 200, 154, 66}},
    // The arrow row starts at y = 200 + 66 (btn_install's bottom) + 56 (Container) = 322,
    // height 23; in it a Container of width 232 from x = 2, so x = 2 + 232 = 234; width 225,
    // and the row's height 23.
    {"btn_show_more", {234, 322, 225, 23}},
    // The consent line floats at pos 78,105,692,130 from the content's corner 2,46:
    // x = 2 + 78 = 80, y = 46 + 105 = 151, height = 130 - 105 = 25. Its children go left to
    // right at their widths 196, 150, 16 and 120 and take its full height 25.
    {"label_showpoc", {80, 151, 196, 25}},       // x = 80
    {"btn_PrivacyPolicy", {276, 151, 150, 25}},  // x = 80 + 196 = 276
    {"label_and", {426, 151, 16, 25}},           // x = 276 + 150 = 426
    {"btn_EULA", {442, 151, 120, 25}},           // x = 426 + 16 = 442
    // The title strip floats at pos 0,11,656,37 from the root's corner 0,0: x = 0, y = 11,
    // 656 x 26. logo_png floats (takes no space); then a Container of width 600 (x 0..600),
    // btn_min 14 x 14 at the top (padding 0), a Container of 15, btn_close 14 x 14.
    {"btn_min", {600, 11, 14, 14}},    // x = 0 + 600 = 600
    {"btn_close", {629, 11, 14, 14}},  // x = 600 + 14 + 15 = 629
};

TEST(MainWindowTree, ControlsLieWhereTheLayoutAttributesPutThem) {
  ProgramResult run = RunProgram(TESSARON_SKIN_VIEW, {"install.xml", "--tree"});
  ASSERT_EQ(run.exit_code, 0);
  std::map<std::string, Box> shown = ShownControls(run.out);
  for (const auto& [name, box] : kExpected) {
    SCOPED_TRACE(name);
    auto it = shown.find(name);
    ASSERT_NE(it, shown.end()) << "not listed as shown";
    EXPECT_EQ(it->second, box);
  }
}

}  // namespace

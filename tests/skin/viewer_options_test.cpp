// The skin viewer's window-state options, seen through its control tree listing: each changes
// what program code would change, and a wrong name or value is refused with its exit code.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

struct OptionCase {
  const char* what;
  std::vector<std::string> args;  // after "install.xml --tree"
  int exit_code;
  const char* line;   // the start of a line the listing holds (indentation aside), when it exits 0
  const char* state;  // how that line ends: "shown" or "hidden"
};

void PrintTo(const OptionCase& c, std::ostream* os) {
  *os << c.what;
}

// Whether a line of the listing starts with start (after its indentation) and ends with state.
bool HasLine(const std::string& tree, const std::string& start, const std::string& state) {
  std::istringstream lines(tree);
  std::string line;
  while (std::getline(lines, line)) {
    line.erase(0, line.find_first_not_of(' '));
    if (line.starts_with(start) && line.ends_with(" " + state))
      return true;
  }
  return false;
}

class ViewerOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ViewerOptions, ChangeTheWindowOrAreRefused) {
  const OptionCase& c = GetParam();
  std::vector<std::string> args = {"install.xml", "--tree"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  ProgramResult run = RunProgram(TESSARON_SKIN_VIEW, args);
  ASSERT_EQ(run.exit_code, c.exit_code);
  if (c.exit_code == 0) {
    EXPECT_TRUE(HasLine(run.out, c.line, c.state)) << c.line << " ... " << c.state << "\n"
                                                   << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Skin, ViewerOptions,
    ::testing::Values(
        OptionCase{"height", {"--height", "417"}, 0, "VerticalLayout - 0 0 658 417", "shown"},
        OptionCase{"hide", {"--hide", "btn_min"}, 0, "Button btn_min ", "hidden"},
        OptionCase{"show",
                   {"--height", "417", "--show", "more_config_info"},
                   0,
                   "VerticalLayout more_config_info 2 353 656 62",
                   "shown"},
        OptionCase{"page", {"--page", "1"}, 0, "VerticalLayout progress_png 1 1 656 325", "shown"},
        OptionCase{"missing_control", {"--show", "no_such_control"}, 1, "", ""},
        OptionCase{"value_of_a_button", {"--value", "btn_install=5"}, 1, "", ""},
        OptionCase{"text_without_name", {"--text", "=45%"}, 2, "", ""},
        OptionCase{"value_not_a_number", {"--page", "1", "--value", "slr_progress=4x"}, 2, "", ""},
        OptionCase{"height_zero", {"--height", "0"}, 2, "", ""}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

}  // namespace

// The two document windows as the toolkit builds them from the embedded package: one label per
// line of the document's text source, in order, with the fonts, heights and blank lines the
// windows are made of.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "skin_resources.h"
#include "toolkit/controls/container.h"
#include "toolkit/controls/label.h"
#include "toolkit/markup/layout_builder.h"
#include "toolkit/skin/resource_table.h"
#include "toolkit/skin/skin_store.h"

namespace {

// A run of consecutive document lines of one font and height.
struct LineRun {
  int font;
  int height;
  int with_text;
  int blank;
};

struct DocumentCase {
  const char* layout;
  const char* source;  // the text the layout was made from, in res/docs
  // The runs in order; a run of one line says whether that line has text.
  std::vector<LineRun> runs;
};

// Names the case in test output.
void PrintTo(const DocumentCase& c, std::ostream* os) {
  *os << c.layout;
}

// The lines of a document source (UTF-8, LF line ends, a last line end optional).
std::vector<std::string> SourceLines(const std::string& name) {
  std::ifstream in(std::string(TESSARON_DOCUMENT_SOURCES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> lines;
  std::istringstream stream(text.str());
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

class DocumentWindows : public ::testing::TestWithParam<DocumentCase> {
 protected:
  void SetUp() override {
    toolkit::SetProgramResources(&tessaron_res::SkinResources());
    ASSERT_TRUE(toolkit::SkinStore::Instance().OpenResourceArchive("ZIPRES", 151));
  }
  void TearDown() override {
    toolkit::SkinStore::Instance().Reset();
    toolkit::SetProgramResources(nullptr);
  }
};

TEST_P(DocumentWindows, AreOneLabelPerLineWithTheirFontsHeightsAndBlankLines) {
  const DocumentCase& c = GetParam();
  toolkit::Layout layout;
  std::string error;
  ASSERT_TRUE(toolkit::LayoutBuilder().Build(c.layout, layout, error)) << error;
  // The root holds the title strip and then the scrolling document.
  auto* root = dynamic_cast<toolkit::Container*>(layout.root.get());
  ASSERT_TRUE(root);
  ASSERT_EQ(root->Children().size(), 2u);
  auto* document = dynamic_cast<toolkit::Container*>(root->Children()[1].get());
  ASSERT_TRUE(document);

  const auto& lines = document->Children();
  size_t next = 0;
  for (size_t r = 0; r < c.runs.size(); ++r) {
    const LineRun& run = c.runs[r];
    SCOPED_TRACE("run " + std::to_string(r) + " from line " + std::to_string(next + 1));
    int with_text = 0;
    int blank = 0;
    for (int n = 0; n < run.with_text + run.blank && next < lines.size(); ++n, ++next) {
      const toolkit::Control& line = *lines[next];
      ASSERT_EQ(line.Kind(), "Label") << "line " << next + 1;
      EXPECT_EQ(line.Font(), run.font) << "line " << next + 1;
      EXPECT_EQ(line.FixedHeight(), run.height) << "line " << next + 1;
      (line.Text().empty() ? blank : with_text) += 1;
    }
    EXPECT_EQ(with_text, run.with_text);
    EXPECT_EQ(blank, run.blank);
  }
  EXPECT_EQ(next, lines.size()) << "lines beyond the expected ones";

  const std::vector<std::string> source = SourceLines(c.source);
  ASSERT_EQ(source.size(), lines.size()) << c.source;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]->Text(), source[i]) << c.source << ":" << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Skin, DocumentWindows,
    ::testing::Values(
        // The licence agreement: 546 lines of font 0, 16 pixels high; 430 with text, 116 blank.
        DocumentCase{"eula.xml", "eula.txt", {{0, 16, 430, 116}}},
        // The privacy policy: the heading (font 6, 30 pixels), a blank line of font 6 and 20
        // pixels, then 304 lines of font 0, 16 pixels high; 235 with text, 69 blank.
        DocumentCase{"privacypolicy.xml",
                     "privacypolicy.txt",
                     {{6, 30, 1, 0}, {6, 20, 0, 1}, {0, 16, 235, 69}}}),
    [](const auto& param_info) {
      std::string name = param_info.param.layout;
      return name.substr(0, name.find('.'));
    });

}  // namespace

// Layouts made to hurt: includes that multiply, a layout file at the size limit, Default lists and
// reports that multiply, margins that widen a text past what the text engine measures, and a list
// long enough that dragging its thumb far overflows an int. Each has a defined outcome.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "toolkit/controls/box_layout.h"
#include "toolkit/controls/container.h"
#include "toolkit/markup/layout_builder.h"
#include "toolkit/render/cairo/cairo_canvas.h"
#include "toolkit/skin/skin_store.h"

namespace toolkit {
namespace {

// A transparent picture to paint a control tree on.
struct Picture {
  Picture(int width, int height)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        cr(cairo_create(surface)) {}
  ~Picture() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  void Paint(Control& root) {
    render::CairoCanvas canvas(cr);
    root.Paint(canvas);
    cairo_surface_flush(surface);
  }
  // The first and the last row with any ink; -1, -1 for a picture with none.
  std::pair<int, int> InkRows() const {
    std::pair<int, int> rows{-1, -1};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
        if ((row[x] >> 24) != 0) {
          rows = {rows.first < 0 ? y : rows.first, y};
          break;
        }
      }
    }
    return rows;
  }

  cairo_surface_t* surface;
  cairo_t* cr;
};

class HostileLayout : public ::testing::Test {
 protected:
  void TearDown() override {
    FontTable::Shared().Clear();
    StyleDefaults::Shared().Clear();
  }
  // Builds files[name] with includes read from files too; false with error when it fails.
  bool Build(const std::string& name, Layout& layout, std::string& error) {
    auto reader = [this](std::string_view file) {
      ReadResult r;
      auto it = files.find(std::string(file));
      if (it != files.end()) {
        r.status = ReadStatus::kOk;
        r.bytes.assign(it->second.begin(), it->second.end());
      }
      return r;
    };
    return LayoutBuilder(reader).Build(name, layout, error);
  }
  std::map<std::string, std::string> files;
};

TEST_F(HostileLayout, IncludesThatMultiplyEndTheBuildLikeALoop) {
  // Fifteen levels, each file including the next four times: 4^15 reads, each level within the
  // depth limit.
  for (int i = 0; i < 15; ++i) {
    std::string next = "<Include source=\"f" + std::to_string(i + 1) + ".xml\"/>";
    files["f" + std::to_string(i) + ".xml"] =
        (i == 0 ? "<Window><VerticalLayout>" : "<Windows>") + next + next + next + next +
        (i == 0 ? "</VerticalLayout></Window>" : "</Windows>");
  }
  files["f15.xml"] = "<Windows><Control/></Windows>";
  // Three files that each include the next twice: 2 + 4 + 8 reads, well inside.
  files["a.xml"] =
      "<Window><VerticalLayout><Include source=\"b.xml\"/><Include source=\"b.xml\"/>"
      "</VerticalLayout></Window>";
  files["b.xml"] = "<Windows><Include source=\"c.xml\"/><Include source=\"c.xml\"/></Windows>";
  files["c.xml"] = "<Windows><Include source=\"d.xml\"/><Include source=\"d.xml\"/></Windows>";
  files["d.xml"] = "<Windows><Control/></Windows>";

  Layout fan_out;
  std::string error;
  EXPECT_FALSE(Build("f0.xml", fan_out, error));
  EXPECT_EQ(error,
            "Layout file 'f15.xml': the window's layout files come to more than 64 files or 16 "
            "MiB (includes in a loop?)");

  Layout fine;
  ASSERT_TRUE(Build("a.xml", fine, error)) << error;
  EXPECT_EQ(dynamic_cast<Container*>(fine.root.get())->Count(), 8);
}

TEST_F(HostileLayout, LayoutAtTheSizeLimitReportsLinesWithoutRescanningTheFile) {
  // 4 MiB of one-line controls; the last one has an attribute to report.
  const std::string line = "<Control/>\n";
  std::string text = "<Window><VerticalLayout>\n";
  int lines = 1;
  while (text.size() + line.size() + 40 < kMaxLayoutBytes) {
    text += line;
    ++lines;
  }
  text += "<Control y=\"\"/></VerticalLayout></Window>";
  ++lines;
  files["big.xml"] = text;
  Layout layout;
  std::string error;
  ASSERT_TRUE(Build("big.xml", layout, error)) << error;
  ASSERT_EQ(layout.diagnostics.size(), 1u);
  EXPECT_EQ(FormatDiagnostic(layout.diagnostics.back()),
            "big.xml:" + std::to_string(lines) + ": unknown attribute 'y' on Control");
}

TEST_F(HostileLayout, ReportsAndDefaultListsCannotMultiplyWithoutBound) {
  // A Default list of 100000 unknown attributes over 20000 controls: two billion reports.
  std::string defaults;
  for (int i = 0; i < 100000; ++i)
    defaults += "a='' ";
  std::string text =
      "<Window><Default name=\"Control\" value=\"" + defaults + "\"/><VerticalLayout>\n";
  for (int i = 0; i < 20000; ++i)
    text += "<Control b=\"\"/>\n";
  files["many.xml"] = text + "</VerticalLayout></Window>";
  // A list of 64 attributes is still taken.
  std::string sixty_four = "width='5' ";
  for (int i = 1; i < 64; ++i)
    sixty_four += "height='7' ";
  files["ok.xml"] = "<Window><Default name=\"Label\" value=\"" + sixty_four +
                    "\"/><VerticalLayout><Label name=\"l\"/></VerticalLayout></Window>";

  Layout many;
  std::string error;
  ASSERT_TRUE(Build("many.xml", many, error)) << error;
  ASSERT_EQ(many.diagnostics.size(), 1001u);
  EXPECT_EQ(FormatDiagnostic(many.diagnostics[0]),
            "many.xml:1: Default with more than 64 attributes: ignored");
  EXPECT_EQ(FormatDiagnostic(many.diagnostics[1]), "many.xml:2: unknown attribute 'b' on Control");
  EXPECT_EQ(FormatDiagnostic(many.diagnostics.back()),
            "many.xml:1001: more problems follow: not listed");

  Layout ok;
  ASSERT_TRUE(Build("ok.xml", ok, error)) << error;
  EXPECT_TRUE(ok.diagnostics.empty());
  Control* label = FindControlByName(ok.root.get(), "l");
  ASSERT_TRUE(label);
  EXPECT_EQ(label->FixedWidth(), 5);
  EXPECT_EQ(label->FixedHeight(), 7);
}

TEST_F(HostileLayout, TextWiderThanTheTextEngineMeasuresWrapsAtItsWidest) {
  // Each container widens its child by 200000 pixels; twelve of them pass 2^31 / 1024.
  std::string text = "<Window size=\"100,40\">";
  for (int i = 0; i < 12; ++i)
    text += "<Container padding=\"-100000,0,-100000,0\">";
  text += "<Text name=\"t\" text=\"a few words\" />";
  for (int i = 0; i < 12; ++i)
    text += "</Container>";
  files["wide.xml"] = text + "</Window>";
  Layout layout;
  std::string error;
  ASSERT_TRUE(Build("wide.xml", layout, error)) << error;
  layout.root->SetPos({0, 0, 100, 40});
  Control* t = FindControlByName(layout.root.get(), "t");
  ASSERT_TRUE(t);
  ASSERT_GT(t->Position().Width(), INT_MAX / 1024);
  Picture picture(100, 40);
  picture.Paint(*layout.root);
  EXPECT_EQ(cairo_status(picture.cr), CAIRO_STATUS_SUCCESS);

  // Widened to the right only, so the text starts in sight, to 2^22 + 20 pixels: a width that
  // the text engine's int of 1/1024 pixels would turn into 20 pixels, wrapping every word. The
  // text stays on one line, as in a box that is merely wide enough.
  text = "<Window size=\"100,40\"><Container>";
  for (int i = 0; i < 42; ++i)
    text += "<Container padding=\"0,0," + std::to_string(i < 41 ? -100000 : -94224) + ",0\">";
  text += "<Text name=\"t\" text=\"a few words\" />";
  for (int i = 0; i < 42; ++i)
    text += "</Container>";
  files["right.xml"] = text + "</Container></Window>";
  files["plain.xml"] = "<Window size=\"100,40\"><Text text=\"a few words\" /></Window>";
  Layout right;
  Layout plain;
  ASSERT_TRUE(Build("right.xml", right, error)) << error;
  ASSERT_TRUE(Build("plain.xml", plain, error)) << error;
  right.root->SetPos({0, 0, 100, 40});
  plain.root->SetPos({0, 0, 100, 40});
  t = FindControlByName(right.root.get(), "t");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->Position(), (Rect{0, 0, (1 << 22) + 20, 40}));
  Picture wrapped(100, 40);
  Picture reference(100, 40);
  wrapped.Paint(*right.root);
  reference.Paint(*plain.root);
  const auto lines = reference.InkRows();
  ASSERT_GE(lines.first, 0) << "the reference text is drawn";
  EXPECT_LT(lines.second - lines.first, 20) << "the reference text is one line";
  EXPECT_EQ(wrapped.InkRows(), lines);
}

TEST_F(HostileLayout, DraggingTheThumbOfAVeryLongListFarStaysInRange) {
  // 2700 rows of 100000 pixels: the content is cut to 2^28 pixels.
  std::string text = "<Window size=\"50,100\"><VerticalLayout name=\"list\" vscrollbar=\"true\">";
  for (int i = 0; i < 2700; ++i)
    text += "<Control height=\"100000\"/>";
  files["long.xml"] = text + "</VerticalLayout></Window>";
  Layout layout;
  std::string error;
  ASSERT_TRUE(Build("long.xml", layout, error)) << error;
  layout.root->SetPos({0, 0, 50, 100});
  auto* list = dynamic_cast<VerticalLayout*>(layout.root.get());
  ASSERT_TRUE(list && list->VerticalScrollBar());
  ScrollBar& bar = *list->VerticalScrollBar();
  const long long range = list->ScrollRange();
  ASSERT_EQ(range, (1 << 28) - 100);

  // From the end, a drag that moves the position by about INT_MAX - range / 2 further down.
  list->SetScrollPos(list->ScrollRange());
  Rect thumb = bar.PartRect(ScrollBar::kThumb);
  int travel = bar.PartRect(ScrollBar::kTrack).Height() - thumb.Height();
  ASSERT_GT(travel, 0);
  int dy = static_cast<int>((INT_MAX - range / 2) * travel / range);
  MouseEvent e;
  e.action = MouseAction::kDown;
  e.pos = {thumb.left + 2, thumb.top + 2};
  bar.OnMouseDown(e);
  e.action = MouseAction::kMove;
  e.pos.y += dy;
  bar.OnMouseMove(e);
  EXPECT_EQ(list->ScrollPos(), list->ScrollRange());
  e.pos.y = thumb.top + 2 - dy;
  bar.OnMouseMove(e);
  EXPECT_EQ(list->ScrollPos(), 0);
  bar.OnMouseUp(e);
}

}  // namespace
}  // namespace toolkit

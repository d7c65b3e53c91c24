// The text fit check over the skin's windows.
#include "skin_text_fit.h"

#include <algorithm>
#include <sstream>

#include "toolkit/controls/container.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/rich_edit.h"
#include "toolkit/controls/tab_layout.h"
#include "toolkit/markup/layout_builder.h"

namespace skin_test {
namespace {

using toolkit::Control;
using toolkit::Label;
using toolkit::Rect;

// What the program writes into the status line of the installing page, besides percentages.
const char* const kStatusTexts[] = {"Avvia download iniziale \xE2\x80\xA6\xE2\x80\xA6",
                                    "Errore di download", "Errore di decompressione", "100%"};

// Greedy word wrapping as the wrapped text control does it: how many lines `text` takes in
// `width`.
int WrappedLines(toolkit::TextMetrics& metrics, const toolkit::FontSpec& font,
                 const std::string& text, int width) {
  int lines = 1;
  std::string line;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const std::string longer = line.empty() ? word : line + " " + word;
    if (!line.empty() && metrics.TextWidth(font, longer) > width) {
      ++lines;
      line = word;
    } else {
      line = longer;
    }
  }
  return lines;
}

class Checker {
 public:
  explicit Checker(toolkit::TextMetrics& metrics) : metrics_(metrics) {}

  // Builds `file` at width x height (page of its first TabLayout when page >= 0) and checks it.
  void Check(const std::string& file, int width, int height, int page = -1) {
    toolkit::Layout layout;
    std::string error;
    if (!toolkit::LayoutBuilder().Build(file, layout, error)) {
      clipped_.push_back(file + ": cannot be built: " + error);
      return;
    }
    if (!layout.root)
      return;  // defaults only (default.xml): nothing shown
    if (page >= 0) {
      if (auto* tabs = FindTabs(layout.root.get()))
        tabs->SelectItem(page);
    }
    layout.root->SetPos(toolkit::RectAt(0, 0, width, height));
    where_ = file + (page >= 0 ? " page " + std::to_string(page) : std::string());
    Walk(*layout.root, layout);
  }

  std::vector<std::string> Clipped() const { return clipped_; }

 private:
  static toolkit::TabLayout* FindTabs(Control* c) {
    if (auto* tabs = dynamic_cast<toolkit::TabLayout*>(c))
      return tabs;
    if (auto* container = dynamic_cast<toolkit::Container*>(c)) {
      for (const auto& child : container->Children()) {
        if (auto* tabs = FindTabs(child.get()))
          return tabs;
      }
    }
    return nullptr;
  }

  void Walk(Control& c, const toolkit::Layout& layout) {
    if (!c.IsVisibleInTree())
      return;
    auto* label = dynamic_cast<Label*>(&c);
    // A text field scrolls its text; it is not cut.
    if (label && !dynamic_cast<toolkit::RichEdit*>(&c)) {
      if (!c.Text().empty())
        CheckText(*label, c.Text(), layout);
      if (c.Name() == "progress_tip") {
        for (const char* text : kStatusTexts)
          CheckText(*label, text, layout);
      }
    }
    if (auto* container = dynamic_cast<toolkit::Container*>(&c)) {
      for (const auto& child : container->Children())
        Walk(*child, layout);
    }
  }

  void CheckText(const Label& label, const std::string& text, const toolkit::Layout& layout) {
    const toolkit::FontSpec font = toolkit::ResolveFont(layout.fonts, label.Font());
    const Rect area = label.Position().Deflate(label.TextPadding());
    const int line = metrics_.LineHeight(font);
    const bool wraps = dynamic_cast<const toolkit::Text*>(&label) != nullptr;
    const int width = wraps ? area.Width() : metrics_.TextWidth(font, text);
    // The glyphs of a line lie within the font's size (its em box); the rest of the line's height
    // is the face's spacing above and below, which may reach past the control without cutting
    // anything (a 13-pixel face's 17-pixel line in a 16-pixel label draws whole). Lines above the
    // last one need their whole height.
    const int lines = wraps ? WrappedLines(metrics_, font, text, area.Width()) : 1;
    const int height = (lines - 1) * line + std::min(line, font.size);
    if (width > area.Width() || height > area.Height()) {
      std::ostringstream out;
      out << where_ << ": " << (label.Name().empty() ? label.Kind() : label.Name()) << " \"" << text
          << "\" needs " << width << " x " << height << ", has " << area.Width() << " x "
          << area.Height();
      clipped_.push_back(out.str());
    }
  }

  toolkit::TextMetrics& metrics_;
  std::string where_;
  std::vector<std::string> clipped_;
};

}  // namespace

std::vector<std::string> ClippedTexts(toolkit::TextMetrics& metrics) {
  Checker checker(metrics);
  // The main window first (its fonts are shared), at the heights the program gives it.
  checker.Check("install.xml", 658, 417, 0);
  checker.Check("install.xml", 658, 412, 1);
  checker.Check("install.xml", 658, 357, 2);
  // The exit confirmation makes font 0 13 pixels for every window from then on.
  checker.Check("msgBox.xml", 330, 180);
  checker.Check("install.xml", 658, 412, 1);
  checker.Check("pathmsgbox.xml", 430, 200);
  checker.Check("eula.xml", 770, 555);
  checker.Check("privacypolicy.xml", 750, 555);
  checker.Check("default.xml", 100, 100);
  return checker.Clipped();
}

}  // namespace skin_test

// Builds a window's control tree from a layout file: the Window element's settings, Font, Default
// and Include elements, and one control per element through the control registry (or the
// window's CreateControl callback for kinds the registry does not know). Unknown kinds and
// attributes and unreadable values are reported with file and line and skipped.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/base/geometry.h"
#include "toolkit/controls/control.h"
#include "toolkit/markup/font_table.h"
#include "toolkit/markup/style_defaults.h"
#include "toolkit/skin/skin_archive.h"

namespace pugi {
class xml_node;
}

namespace toolkit {

// The settings of a layout's Window element.
struct WindowSettings {
  Size size;      // initial size; 0 x 0 when the layout gives none
  Rect caption;   // drag area: x from left to width - right, y from top to bottom
  Rect sizebox;   // resize borders
  Size min_size;  // mininfo
  Size max_size;  // maxinfo
};

struct Diagnostic {
  std::string file;
  int line = 0;
  std::string message;
};

struct Layout {
  std::unique_ptr<Control> root;
  WindowSettings window;
  FontTable fonts;         // the layout's fonts not marked shared
  StyleDefaults defaults;  // the layout's Default lists not marked shared
  std::vector<Diagnostic> diagnostics;
};

// Makes a control for a kind the registry does not know; nullptr when it does not know it either.
using CreateControlFn = std::function<std::unique_ptr<Control>(std::string_view kind)>;
// Reads a layout file by name.
using LayoutReader = std::function<ReadResult(std::string_view name)>;

class LayoutBuilder {
 public:
  // Reads files through reader; without one, from SkinStore::Instance().
  explicit LayoutBuilder(LayoutReader reader = nullptr, CreateControlFn create = nullptr);

  // Builds the layout of file into out. False when the file (or a file it includes) cannot be
  // found, read or parsed; error then says which and why.
  bool Build(std::string_view file, Layout& out, std::string& error);

 private:
  struct Source;
  bool BuildFile(std::string_view file, int depth, Container* parent, Layout& out,
                 std::string& error);
  void BuildWindow(const pugi::xml_node& node, const Source& src, Layout& out);
  void BuildFont(const pugi::xml_node& node, const Source& src, Layout& out);
  void BuildDefault(const pugi::xml_node& node, const Source& src, Layout& out);
  bool BuildControl(const pugi::xml_node& node, const Source& src, int depth, Container* parent,
                    Layout& out, std::string& error);
  void ApplyAttributes(Control& control, const AttributeList& attributes, const Source& src,
                       int line, Layout& out);
  bool BuildChildren(const pugi::xml_node& node, const Source& src, int depth, Container* parent,
                     Layout& out, std::string& error);
  LayoutReader reader_;
  CreateControlFn create_;
  int nesting_ = 0;
  int files_read_ = 0;
  std::size_t bytes_read_ = 0;
};

// "file:line: message" for printing.
std::string FormatDiagnostic(const Diagnostic& d);

}  // namespace toolkit

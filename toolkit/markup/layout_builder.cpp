// Builds a window's control tree from a layout file.
#include "toolkit/markup/layout_builder.h"

#include <pugixml.hpp>

#include <algorithm>
#include <vector>

#include "toolkit/controls/box_layout.h"
#include "toolkit/markup/attribute_values.h"
#include "toolkit/markup/control_registry.h"
#include "toolkit/skin/skin_store.h"

namespace toolkit {
namespace {

// Includes deeper than this are taken for a loop.
constexpr int kMaxIncludeDepth = 16;
// One window's layout reads at most this many files and bytes in all: a file that includes
// another (or itself) several times would otherwise multiply at every level of includes.
constexpr int kMaxLayoutFiles = 64;
// StatusText and BuildFile write the limits out in their messages as 4 MiB, 64 files and 16 MiB,
// so a change to one of the constants needs the same change in the text.
constexpr std::size_t kMaxWindowLayoutBytes = 4 * kMaxLayoutBytes;
// A Default list applies to every control of its kind, so its length multiplies the work of the
// whole layout: a longer list is reported and ignored.
constexpr size_t kMaxDefaultAttributes = 64;
// Reports beyond this many are summed up in one last line; a layout of a million bad attributes
// would otherwise fill memory with them.
constexpr size_t kMaxDiagnostics = 1000;
// Controls nested deeper than this are skipped (they would exhaust the stack of every pass over
// the tree).
constexpr int kMaxNesting = 200;

std::string Quote(std::string_view s) {
  return "'" + std::string(s) + "'";
}

// There is no default label, so a compiler with switch warnings on points out an enumerator that
// has no case here.
const char* StatusText(ReadStatus status) {
  switch (status) {
    case ReadStatus::kNotFound:
      return "not found";
    case ReadStatus::kTooLarge:
      return "larger than 4 MiB";
    case ReadStatus::kUnreadable:
      return "unreadable";
    case ReadStatus::kOk:
      break;
  }
  return "ok";
}

bool Is(const pugi::xml_node& node, std::string_view name) {
  return EqualsIgnoreCase(node.name(), name);
}

// With 1000 entries stored, the next problem becomes the closing line, which keeps that problem's
// file and line. The size is then 1001, neither branch matches, and later problems are dropped.
void AddDiagnostic(Layout& out, Diagnostic d) {
  if (out.diagnostics.size() < kMaxDiagnostics) {
    out.diagnostics.push_back(std::move(d));
  } else if (out.diagnostics.size() == kMaxDiagnostics) {
    d.message = "more problems follow: not listed";
    out.diagnostics.push_back(std::move(d));
  }
}

// Copies the attributes in document order into the same type the Default lists use, so
// ApplyAttributes can serve both.
AttributeList AttributesOf(const pugi::xml_node& node) {
  AttributeList list;
  for (const pugi::xml_attribute& a : node.attributes())
    list.emplace_back(a.name(), a.value());
  return list;
}

}  // namespace

struct LayoutBuilder::Source {
  // Offsets are collected from front to back and so are in ascending order, which the binary
  // search in LineOf needs. The text itself is not kept.
  Source(std::string name, std::string_view text) : file(std::move(name)) {
    for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
      line_ends.push_back(i);
  }
  std::string file;
  // Offsets of the file's line breaks, so finding a node's line does not scan the file again for
  // every control of a large layout.
  std::vector<size_t> line_ends;
  int LineOf(const pugi::xml_node& node) const {
    ptrdiff_t offset = node.offset_debug();
    if (offset < 0)
      return 0;
    auto before = std::lower_bound(line_ends.begin(), line_ends.end(), static_cast<size_t>(offset));
    return 1 + static_cast<int>(before - line_ends.begin());
  }
  void Report(Layout& out, const pugi::xml_node& node, std::string message) const {
    AddDiagnostic(out, {file, LineOf(node), std::move(message)});
  }
};

LayoutBuilder::LayoutBuilder(LayoutReader reader, CreateControlFn create)
    : reader_(std::move(reader)), create_(std::move(create)) {
  // The store is looked up at each read, not when the builder is made, so making a builder does
  // not touch it.
  if (!reader_) {
    reader_ = [](std::string_view name) { return SkinStore::Instance().ReadLayout(name); };
  }
}

// The counters start again at zero, so one builder can build several layouts in turn. out is added
// to and not cleared, so it should come in fresh: a root already in it would make the new root
// control be skipped.
bool LayoutBuilder::Build(std::string_view file, Layout& out, std::string& error) {
  error.clear();
  nesting_ = 0;
  files_read_ = 0;
  bytes_read_ = 0;
  return BuildFile(file, 0, nullptr, out, error);
}

// The root element of a file is not made into a control; its children go straight into parent. An
// Include inside a container therefore adds the included file's controls to that container, while
// a null parent means they compete for the window's root.
bool LayoutBuilder::BuildFile(std::string_view file, int depth, Container* parent, Layout& out,
                              std::string& error) {
  ReadResult read = reader_(file);
  if (!read.ok()) {
    error = "Layout file " + Quote(file) + ": " + StatusText(read.status);
    return false;
  }
  // The totals belong to the whole build and do not go down when an include is finished, so files
  // side by side count as much as nested ones. The 64th file still passes and the 65th fails,
  // after it has been read but before it is parsed.
  bytes_read_ += read.bytes.size();
  if (++files_read_ > kMaxLayoutFiles || bytes_read_ > kMaxWindowLayoutBytes) {
    error = "Layout file " + Quote(file) +
            ": the window's layout files come to more than 64 files or 16 MiB (includes in a "
            "loop?)";
    return false;
  }
  // The nodes handed on below are only handles into doc, so doc has to stay alive until
  // BuildChildren has returned. load_buffer parses a copy, which leaves read.bytes unchanged for
  // the line counting.
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(read.bytes.data(), read.bytes.size(),
                                                  pugi::parse_default, pugi::encoding_auto);
  std::string_view text(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
  Source src(std::string(file), text);
  if (!parsed) {
    // There is no node to pass to LineOf after a failed parse, so the breaks before the parser's
    // offset are counted directly. The min keeps that range inside the text.
    int line =
        1 +
        static_cast<int>(std::count(
            text.begin(),
            text.begin() + std::min<ptrdiff_t>(parsed.offset, static_cast<ptrdiff_t>(text.size())),
            '\n'));
    error = "Layout file " + Quote(file) + " line " + std::to_string(line) + ": " +
            parsed.description();
    return false;
  }
  pugi::xml_node root = doc.document_element();
  if (!root) {
    error = "Layout file " + Quote(file) + ": no root element";
    return false;
  }
  // A root with another name is accepted too and simply brings no window settings. A Window root
  // in an included file writes to the same settings, so its values replace those read before it.
  if (Is(root, "Window"))
    BuildWindow(root, src, out);
  return BuildChildren(root, src, depth, parent, out, error);
}

// Elements take effect in document order: a Default reaches only the controls built after it. It
// has no scope either, so one written inside a container or an included file goes on applying to
// the rest of the window. False comes only from a failing Include; other problems are reported and
// the loop goes on.
bool LayoutBuilder::BuildChildren(const pugi::xml_node& node, const Source& src, int depth,
                                  Container* parent, Layout& out, std::string& error) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element)
      continue;
    if (Is(child, "Font")) {
      BuildFont(child, src, out);
    } else if (Is(child, "Default")) {
      BuildDefault(child, src, out);
    } else if (Is(child, "Image")) {
      // Preload hints: images are read on first use anyway.
    } else if (Is(child, "Include")) {
      // pugixml gives an empty string for a missing attribute, so a missing source and an empty
      // one are handled alike.
      std::string source = child.attribute("source").value();
      if (source.empty()) {
        src.Report(out, child, "Include without source");
      } else if (depth + 1 > kMaxIncludeDepth) {
        // The window's own file has depth 0, so includes may reach depth 16 and an Include met
        // there ends the build. This stops a file that includes itself.
        error = "Layout file " + Quote(src.file) + " line " + std::to_string(src.LineOf(child)) +
                ": includes nested too deeply (a loop?)";
        return false;
      } else if (!BuildFile(source, depth + 1, parent, out, error)) {
        return false;
      }
    } else if (!BuildControl(child, src, depth, parent, out, error)) {
      return false;
    }
  }
  return true;
}

void LayoutBuilder::BuildWindow(const pugi::xml_node& node, const Source& src, Layout& out) {
  // These attributes are accepted without a report and have no effect here.
  static const char* const kIgnored[] = {"roundcorner", "showdirty", "bktrans", "alpha",
                                         "opacity",     "layered",   "shadow",  "trans"};
  for (const pugi::xml_attribute& a : node.attributes()) {
    std::string_view name = a.name();
    std::string_view value = a.value();
    bool ok = true;
    if (EqualsIgnoreCase(name, "size")) {
      auto v = ParseSize(value);
      // The assignment inside the condition is intended: it records the result for the report
      // below, and an unreadable value leaves the setting as it was.
      if ((ok = v.has_value()))
        out.window.size = *v;
    } else if (EqualsIgnoreCase(name, "caption")) {
      auto v = ParseRect(value);
      if ((ok = v.has_value()))
        out.window.caption = *v;
    } else if (EqualsIgnoreCase(name, "sizebox")) {
      auto v = ParseRect(value);
      if ((ok = v.has_value()))
        out.window.sizebox = *v;
    } else if (EqualsIgnoreCase(name, "mininfo")) {
      auto v = ParseSize(value);
      if ((ok = v.has_value()))
        out.window.min_size = *v;
    } else if (EqualsIgnoreCase(name, "maxinfo")) {
      auto v = ParseSize(value);
      if ((ok = v.has_value()))
        out.window.max_size = *v;
    } else if (std::none_of(std::begin(kIgnored), std::end(kIgnored),
                            [&](const char* n) { return EqualsIgnoreCase(n, name); })) {
      src.Report(out, node, "unknown attribute " + Quote(name) + " on Window");
      continue;
    }
    if (!ok)
      src.Report(out, node, "bad value " + Quote(value) + " for Window " + Quote(name));
  }
}

void LayoutBuilder::BuildFont(const pugi::xml_node& node, const Source& src, Layout& out) {
  FontSpec font;
  // Optional, so that an id of 0 can be told from no id at all.
  std::optional<int> id;
  bool shared = false;
  bool is_default = false;
  for (const pugi::xml_attribute& a : node.attributes()) {
    std::string_view name = a.name();
    std::string_view value = a.value();
    bool ok = true;
    if (EqualsIgnoreCase(name, "id")) {
      id = ParseInt(value);
      ok = id.has_value();
    } else if (EqualsIgnoreCase(name, "name") || EqualsIgnoreCase(name, "face")) {
      font.face = std::string(value);
    } else if (EqualsIgnoreCase(name, "size")) {
      auto v = ParseInt(value);
      // Zero and negative sizes count as bad values, and the font keeps the size it had.
      ok = v && *v > 0;
      if (ok)
        font.size = *v;
    } else {
      // The boolean attributes share one parse: the chain picks the variable to set, and a null
      // pointer means the name is unknown.
      bool* flag = EqualsIgnoreCase(name, "bold")        ? &font.bold
                   : EqualsIgnoreCase(name, "italic")    ? &font.italic
                   : EqualsIgnoreCase(name, "underline") ? &font.underline
                   : EqualsIgnoreCase(name, "shared")    ? &shared
                   : EqualsIgnoreCase(name, "default")   ? &is_default
                                                         : nullptr;
      if (!flag) {
        src.Report(out, node, "unknown attribute " + Quote(name) + " on Font");
        continue;
      }
      auto v = ParseBool(value);
      ok = v.has_value();
      if (ok)
        *flag = *v;
    }
    if (!ok)
      src.Report(out, node, "bad value " + Quote(value) + " for Font " + Quote(name));
  }
  // The check waits until the loop is done because attributes may come in any order. An id that
  // cannot be read gives two reports, the bad value and this one.
  if (!id) {
    src.Report(out, node, "Font without a readable id: ignored");
    return;
  }
  // A shared font replaces an entry of the same id in the process-wide table, and a shared
  // default replaces the process-wide default.
  (shared ? FontTable::Shared() : out.fonts).Add(*id, font, is_default);
}

void LayoutBuilder::BuildDefault(const pugi::xml_node& node, const Source& src, Layout& out) {
  std::string kind = node.attribute("name").value();
  // A shared value that cannot be read counts as false without a report, and the list then stays
  // with this window.
  bool shared = ParseBool(node.attribute("shared").value()).value_or(false);
  AttributeList list;
  if (kind.empty() || !ParseAttributeList(node.attribute("value").value(), list)) {
    src.Report(out, node, "Default needs a name and a readable value list: ignored");
    return;
  }
  if (list.size() > kMaxDefaultAttributes) {
    src.Report(out, node, "Default with more than 64 attributes: ignored");
    return;
  }
  (shared ? StyleDefaults::Shared() : out.defaults).Set(kind, std::move(list));
}

// A Default list is checked only when it is applied, so a bad entry in it is reported at the line
// of the control that receives it, once for each such control.
void LayoutBuilder::ApplyAttributes(Control& control, const AttributeList& attributes,
                                    const Source& src, int line, Layout& out) {
  for (const auto& [name, value] : attributes) {
    switch (control.SetAttribute(name, value)) {
      case SetAttributeResult::kOk:
        break;
      case SetAttributeResult::kUnknown:
        AddDiagnostic(out,
                      {src.file, line,
                       "unknown attribute " + Quote(name) + " on " + std::string(control.Kind())});
        break;
      case SetAttributeResult::kBadValue:
        AddDiagnostic(out, {src.file, line,
                            "bad value " + Quote(value) + " for " + std::string(control.Kind()) +
                                " " + Quote(name)});
        break;
    }
  }
}

// The control gets its attributes and children first and is handed to its parent last. When an
// Include inside it fails, the unfinished subtree is destroyed with the local pointer. A skipped
// element returns true, so its siblings are still built.
bool LayoutBuilder::BuildControl(const pugi::xml_node& node, const Source& src, int depth,
                                 Container* parent, Layout& out, std::string& error) {
  std::string_view kind = node.name();
  // nesting_ counts the containers open around this element, across includes. Inside the 200th
  // open container nothing more is built, and a skipped element takes its whole subtree with it.
  if (nesting_ >= kMaxNesting) {
    src.Report(out, node, "controls nested more than 200 deep: skipped");
    return true;
  }
  // The registry is asked first, so the callback cannot replace a kind that the registry knows.
  std::unique_ptr<Control> control;
  if (ControlFactory factory = FindControlKind(kind)) {
    control = factory();
  } else if (create_) {
    control = create_(kind);
  }
  if (!control) {
    src.Report(out, node, "unknown control kind " + Quote(kind) + ": skipped");
    return true;
  }
  int line = src.LineOf(node);
  // The window's list hides the shared one as a whole; the two are not merged. Even an empty list
  // set by the layout hides it, because Find then returns a pointer and not null.
  auto defaults_for = [&](std::string_view k) -> const AttributeList* {
    const AttributeList* list = out.defaults.Find(k);
    return list ? list : StyleDefaults::Shared().Find(k);
  };
  if (const AttributeList* defaults = defaults_for(kind)) {
    ApplyAttributes(*control, *defaults, src, line, out);
  }
  // Applied after the defaults, so that a value set twice ends up as the element's own.
  ApplyAttributes(*control, AttributesOf(node), src, line, out);
  // The bar is reached through its control and not built from an element here, so its defaults are
  // applied at this point. The cast also accepts classes derived from VerticalLayout.
  if (auto* vertical = dynamic_cast<VerticalLayout*>(control.get())) {
    if (ScrollBar* bar = vertical->VerticalScrollBar()) {
      if (const AttributeList* defaults = defaults_for("VScrollBar")) {
        ApplyAttributes(*bar, *defaults, src, line, out);
      }
    }
  }

  auto* container = dynamic_cast<Container*>(control.get());
  if (container) {
    ++nesting_;
    // The count is lowered before the result is looked at, so it stays balanced when the build
    // fails.
    bool built = BuildChildren(node, src, depth, container, out, error);
    --nesting_;
    if (!built)
      return false;
  } else if (node.first_child().type() == pugi::node_element) {
    src.Report(out, node, std::string(kind) + " cannot hold controls: its children are skipped");
  }

  // Without a parent the first control that could be made becomes the root. A later one has
  // already been built with its children, and its problems reported, before it is dropped here.
  if (parent) {
    parent->Add(std::move(control));
  } else if (!out.root) {
    out.root = std::move(control);
  } else {
    src.Report(out, node, "a layout has one root control: this one is skipped");
  }
  return true;
}

std::string FormatDiagnostic(const Diagnostic& d) {
  return d.file + ":" + std::to_string(d.line) + ": " + d.message;
}

}  // namespace toolkit

// tessaron-skin-view: shows a layout of the packed skin (or of a folder) in a window, renders it
// headless into a PNG or prints its control tree, optionally in a state program code would set
// (see kHelp). Exit codes: 0 done, 1 the layout cannot be built, a named control is missing or
// the PNG cannot be written, 2 bad arguments or no display.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <vector>

#include "skin_resources.h"
#include "skin_view_window.h"
#include "toolkit/controls/tab_layout.h"
#include "toolkit/markup/layout_builder.h"
#include "toolkit/skin/skin_store.h"
#include "toolkit/window/app.h"
#include "view_backend.h"
#include "view_state.h"

namespace {

// Parses the command line into Options, opens the skin, chooses a backend and drives one window
// through it. The order matters: the skin is in place before a layout is built, the backend is
// installed before the --with layouts and the window, and RunWindow applies page, height and state
// changes before the layout that the tree and the picture show. Asking for a tree or a PNG selects
// the offscreen backend and leaves out the message loop.
struct Options {
  std::string layout;
  std::string png;
  std::string skin;
  std::vector<std::string> with;
  // A negative value leaves the page selection alone.
  int page = -1;
  // 0 leaves the window's height alone; Parse accepts positive values only.
  int height = 0;
  std::vector<StateChange> changes;
  bool tree = false;
  double scale = 0;                  // --scale; 0: the display's own
  bool exit_on_first_frame = false;  // benchmark only
};

constexpr char kUsage[] =
    "usage: tessaron-skin-view LAYOUT [--png FILE] [--tree] [--scale F] [--skin DIR]\n"
    "                          [--with LAYOUT2]... [--page N] [--height N] [--show NAME]\n"
    "                          [--hide NAME] [--text NAME=TEXT] [--value NAME=N]\n";

constexpr char kHelp[] =
    "Shows LAYOUT of the packed skin in a window (Escape closes it; clicks are printed).\n"
    "  --png FILE        render the window into FILE without a display\n"
    "  --tree            print the control tree after layout: kind name x y width height\n"
    "                    shown|hidden, in device pixels\n"
    "  --scale F         with --png or --tree on Linux: as on a display of F device pixels per\n"
    "                    layout pixel (2 for 200 %); elsewhere the display's own scale applies\n"
    "  --skin DIR        read layouts and pictures from DIR instead of the packed skin\n"
    "  --with LAYOUT2    build LAYOUT2 first for its shared fonts and defaults, as the program\n"
    "                    does (repeatable, in order: --with install.xml --with msgBox.xml)\n"
    "  --page N          select page N of the layout's first TabLayout\n"
    "  --height N        make the window N pixels high (its width stays)\n"
    "  --show NAME       show the control NAME\n"
    "  --hide NAME       hide the control NAME\n"
    "  --text NAME=TEXT  set the text of the control NAME\n"
    "  --value NAME=N    set the value of the Progress NAME\n"
    "The state options apply in the order given, after --page and --height.\n"
    "Exit codes: 0 done, 1 the layout cannot be built, a named control is missing or the PNG\n"
    "cannot be written, 2 bad arguments or no display.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Reads from left to right; the first argument that is not an option is the layout, and a second
// one is an error. An option that lacks its value because it stands last matches no branch and
// ends in the final return false. A value is taken as it comes, even with a leading dash: "--png
// --tree" names a file "--tree".
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if ((arg == "--png" || arg == "--skin") && has_value) {
      (arg == "--png" ? o.png : o.skin) = argv[++i];
    } else if (arg == "--with" && has_value) {
      o.with.emplace_back(argv[++i]);
    } else if (arg == "--page" && has_value) {
      o.page = std::atoi(argv[++i]);
    } else if (arg == "--height" && has_value) {
      // atoi gives 0 for text that is no number, so the check below refuses "abc" along with 0 and
      // negative heights.
      o.height = std::atoi(argv[++i]);
      if (o.height <= 0)
        return false;
    } else if ((arg == "--show" || arg == "--hide" || arg == "--text" || arg == "--value") &&
               has_value) {
      if (!ParseStateOption(arg, argv[++i], o.changes))
        return false;
    } else if (arg == "--scale" && has_value) {
      o.scale = std::atof(argv[++i]);
      // The negated range also refuses NaN, for which both comparisons are false. Text that is no
      // number becomes 0 and fails the lower bound, so the default 0 cannot be asked for
      // explicitly.
      if (!(o.scale >= 0.5 && o.scale <= 8))
        return false;
    } else if (arg == "--tree") {
      o.tree = true;
    } else if (arg == "--exit-on-first-frame") {
      o.exit_on_first_frame = true;
    } else if (!arg.empty() && arg[0] != '-' && o.layout.empty()) {
      o.layout = arg;
    } else {
      return false;
    }
  }
  return !o.layout.empty();
}

// Searches depth first in child order and tests a control before its children. A null argument
// gives nullptr, since dynamic_cast of a null pointer is null, so a window without a root needs no
// check by the caller.
template <class T>
T* FindFirst(toolkit::Control* c) {
  if (auto* hit = dynamic_cast<T*>(c))
    return hit;
  if (auto* container = dynamic_cast<toolkit::Container*>(c)) {
    for (const auto& child : container->Children()) {
      if (T* hit = FindFirst<T>(child.get()))
        return hit;
    }
  }
  return nullptr;
}

// A page layout has no Window size: take the root's own fixed size, else a default.
void SizeForPages(SkinViewWindow& window) {
  toolkit::Rect r = window.GetRect();
  // Both sides must be set for the window's own size to count; otherwise both are replaced below.
  if (window.Settings().size.width > 0 && window.Settings().size.height > 0)
    return;
  // Each side falls back on its own: a root with a fixed width of 300 and no fixed height gives
  // 300 by 417.
  int width = window.Root()->FixedWidth() > 0 ? window.Root()->FixedWidth() : 658;
  int height = window.Root()->FixedHeight() > 0 ? window.Root()->FixedHeight() : 417;
  window.Move(toolkit::RectAt(r.left, r.top, width, height));
}

// Selects a page of the first TabLayout; a page that does not exist is reported.
void SelectPage(SkinViewWindow& window, int page) {
  auto* tabs = FindFirst<toolkit::TabLayout>(window.Root());
  // The order of the test keeps a layout without a TabLayout away from SelectItem. Either failure
  // is only a message: the run goes on and its exit code does not change.
  if (!tabs || !tabs->SelectItem(page))
    std::fprintf(stderr, "skin-view: no page %d\n", page);
}

// Creates the window, puts it into the asked state, then renders, lists or shows it. Returns the
// exit code.
int RunWindow(const Options& o, toolkit::Backend& backend, bool headless) {
  // A local of this function, so it is destroyed while main's backend is still installed.
  SkinViewWindow window(o.layout);
  if (o.exit_on_first_frame)
    window.ExitOnFirstFrame();
  if (!window.Create("TESSARON_SKIN_VIEW", "tessaron-skin-view " + o.layout,
                     toolkit::kStyleNormal)) {
    std::fprintf(stderr, "skin-view: the window cannot be created\n");
    return 2;
  }
  // Comes before --height, which keeps the width set here: the fallback of 658 by 417 with
  // --height 600 ends as 658 by 600.
  SizeForPages(window);
  if (o.page >= 0)
    SelectPage(window, o.page);
  if (o.height > 0) {
    toolkit::Rect r = window.GetRect();
    window.Move(toolkit::RectAt(r.left, r.top, r.Width(), o.height));
  }
  // A failed change returns before any output, so no tree is printed and no PNG is written.
  if (!ApplyStateChanges(window, o.changes))
    return 1;
  // PrintControlTree reads positions as they stand, so the changes made above have to be laid out
  // first.
  window.LayoutIfNeeded();
  int rc = 0;
  if (o.tree) {
    std::string out;
    PrintControlTree(window, out);
    std::fputs(out.c_str(), stdout);
  }
  if (!o.png.empty()) {
    // A failure sets the exit code without returning. The message loop below cannot overwrite it,
    // because a PNG path makes the run headless.
    if (!RenderPng(backend, window, o.png)) {
      std::fprintf(stderr, "skin-view: cannot write %s\n", o.png.c_str());
      rc = 1;
    }
  }
  if (!headless) {
    // Turned on this late so that notifications sent while the state was being set up are not
    // printed.
    window.ReportNotifications();
    window.CenterOnWorkArea();
    window.Show();
    // Returns once a quit is posted, which SkinViewWindow does when it is closed or, for the
    // benchmark, after its first frame.
    rc = toolkit::RunMessageLoop();
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Counts only as the sole argument: "--help" after a layout name reaches Parse, which refuses it
  // as an unknown option.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (!Parse(argc, argv, o))
    return Usage();
  if (o.skin.empty()) {
    toolkit::SetProgramResources(&tessaron_res::SkinResources());
    if (!toolkit::SkinStore::Instance().OpenResourceArchive(toolkit::kSkinResourceType, 151)) {
      std::fprintf(stderr, "skin-view: the packed skin cannot be opened\n");
      return 1;
    }
  } else {
    toolkit::SkinStore::Instance().SetFolder(o.skin);
  }

  bool headless = o.tree || !o.png.empty();
  std::unique_ptr<toolkit::Backend> backend;
  if (headless) {
    backend = MakeOffscreenBackend(o.scale);
    if (!backend) {
      std::fprintf(stderr, "skin-view: the offscreen backend cannot be made\n");
      return 2;
    }
  } else {
    // Takes argc and argv by reference and may change them; the options have already been read by
    // then.
    backend = MakeDisplayBackend(argc, argv);
    if (!backend) {
      std::fprintf(stderr, "skin-view: no display (use --png or --tree without one)\n");
      return 2;
    }
  }
  // The toolkit gets a plain pointer while the unique_ptr here keeps ownership.
  toolkit::SetBackend(backend.get());
  for (const std::string& with : o.with) {
    // The built layout is dropped after each round; the build is done for the shared fonts and
    // defaults it leaves behind.
    toolkit::Layout first;
    std::string error;
    if (!toolkit::LayoutBuilder().Build(with, first, error))
      toolkit::FatalLayoutError(error);
  }

  int rc = RunWindow(o, *backend, headless);
  // Cleared before the unique_ptr destroys the backend at the end of main, so the toolkit keeps no
  // dangling pointer.
  toolkit::SetBackend(nullptr);
  return rc;
}

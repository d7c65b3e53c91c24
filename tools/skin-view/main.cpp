// tessaron-skin-view LAYOUT [--png FILE] [--tree] [--skin DIR] [--with LAYOUT2] [--page N]: shows
// a layout of the packed skin (or of the folder DIR) in a window; --png renders it headless into
// a PNG file, --tree prints the control tree with positions after layout. --with builds LAYOUT2
// first, for the shared fonts and defaults it defines (install.xml for the other windows);
// --page selects page N of the layout's first TabLayout. Exit codes: 0 done, 1 the layout cannot be
// built or the PNG cannot be written, 2 bad arguments or no display.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "skin_resources.h"
#include "skin_view_window.h"
#include "toolkit/backend/headless/headless_backend.h"
#include "toolkit/controls/tab_layout.h"
#include "toolkit/markup/layout_builder.h"
#include "toolkit/skin/skin_store.h"
#include "toolkit/window/app.h"
#include "view_backend.h"

namespace {

struct Options {
  std::string layout;
  std::string png;
  std::string skin;
  std::string with;
  int page = -1;
  bool tree = false;
  bool exit_on_first_frame = false;  // benchmark only
};

int Usage() {
  std::fprintf(stderr,
               "usage: tessaron-skin-view LAYOUT [--png FILE] [--tree] [--skin DIR] "
               "[--with LAYOUT2] [--page N]\n");
  return 2;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if ((arg == "--png" || arg == "--skin" || arg == "--with") && i + 1 < argc) {
      (arg == "--png" ? o.png : arg == "--skin" ? o.skin : o.with) = argv[++i];
    } else if (arg == "--page" && i + 1 < argc) {
      o.page = std::atoi(argv[++i]);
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
  if (window.Settings().size.width > 0 && window.Settings().size.height > 0)
    return;
  int width = window.Root()->FixedWidth() > 0 ? window.Root()->FixedWidth() : 658;
  int height = window.Root()->FixedHeight() > 0 ? window.Root()->FixedHeight() : 417;
  window.Move(toolkit::RectAt(r.left, r.top, width, height));
}

// Selects a page of the first TabLayout; a page that does not exist is reported.
void SelectPage(SkinViewWindow& window, int page) {
  auto* tabs = FindFirst<toolkit::TabLayout>(window.Root());
  if (!tabs || !tabs->SelectItem(page))
    std::fprintf(stderr, "skin-view: no page %d\n", page);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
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
    backend = std::make_unique<toolkit::headless::HeadlessBackend>();
  } else {
    backend = MakeDisplayBackend(argc, argv);
    if (!backend) {
      std::fprintf(stderr, "skin-view: no display (use --png or --tree without one)\n");
      return 2;
    }
  }
  toolkit::SetBackend(backend.get());
  if (!o.with.empty()) {
    toolkit::Layout first;
    std::string error;
    if (!toolkit::LayoutBuilder().Build(o.with, first, error))
      toolkit::FatalLayoutError(error);
  }

  int rc = 0;
  {
    SkinViewWindow window(o.layout);
    if (o.exit_on_first_frame)
      window.ExitOnFirstFrame();
    if (!window.Create("TESSARON_SKIN_VIEW", "tessaron-skin-view " + o.layout,
                       toolkit::kStyleNormal)) {
      std::fprintf(stderr, "skin-view: the window cannot be created\n");
      return 2;
    }
    SizeForPages(window);
    if (o.page >= 0)
      SelectPage(window, o.page);
    window.LayoutIfNeeded();
    if (o.tree) {
      std::string out;
      PrintControlTree(*window.Root(), out);
      std::fputs(out.c_str(), stdout);
    }
    if (!o.png.empty()) {
      auto& hb = static_cast<toolkit::headless::HeadlessBackend&>(*backend);
      if (!hb.RenderPng(window, o.png)) {
        std::fprintf(stderr, "skin-view: cannot write %s\n", o.png.c_str());
        rc = 1;
      }
    }
    if (!headless) {
      window.ReportNotifications();
      window.CenterOnWorkArea();
      window.Show();
      rc = toolkit::RunMessageLoop();
    }
  }
  toolkit::SetBackend(nullptr);
  return rc;
}

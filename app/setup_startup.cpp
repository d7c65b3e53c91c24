// The start of the setup program and its message loop.
#include "app/setup_startup.h"

#include <cstdio>

#include "platform/com.h"
#include "program_resources.h"
#include "toolkit/skin/resource_table.h"
#include "toolkit/window/app.h"
#include "ui/dialogs/dialog_window.h"
#include "ui/main_frame.h"

int RunSetup(const BackendFactory& makeBackend, const MainFrameFactory& newMainFrame) {
  toolkit::SetProgramResources(&tessaron_res::ProgramResources());
  if (platform::InitializeCom() < 0) {
    return 0;
  }
  std::unique_ptr<toolkit::Backend> backend = makeBackend();
  if (!backend) {
    std::fprintf(stderr, "tessaron-setup: cannot open the display\n");
    return 1;
  }
  toolkit::SetBackend(backend.get());

  MainFrame* frame = newMainFrame ? newMainFrame() : new MainFrame;
  int exitCode = 0;
  if (frame->Create(MainFrame::kClassName, kMainWindowTitle, toolkit::kStyleNormal)) {
    if (const auto icon = toolkit::FindProgramResource(kIconResourceType, kIconResourceId)) {
      frame->SetIcon(*icon);
    }
    frame->CenterOnWorkArea();
    frame->Show(true);
    // Ends when the main window is destroyed: the object deletes itself and its destructor asks
    // the loop to quit with 0.
    toolkit::RunMessageLoop();
  } else {
    std::fprintf(stderr, "tessaron-setup: the main window cannot be created\n");
    delete frame;
    exitCode = 1;
  }
  // The dialog objects live until the process ends; their windows go with the backend.
  DestroyDialogWindows();
  toolkit::SetBackend(nullptr);
  return exitCode;
}

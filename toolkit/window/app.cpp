// Process-wide toolkit state.
#include "toolkit/window/app.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace toolkit {
namespace {
// Holds the backend pointer, without owning it, through which the loop, quitting and fatal errors
// go; while it is null, RunMessageLoop returns -1 and PostQuit does nothing.
Backend* g_backend = nullptr;
}

void SetBackend(Backend* backend) {
  g_backend = backend;
}
Backend* CurrentBackend() {
  return g_backend;
}

int RunMessageLoop() {
  return g_backend ? g_backend->Run() : -1;
}

void PostQuit(int exit_code) {
  if (g_backend)
    g_backend->Quit(exit_code);
}

void FatalLayoutError(std::string_view text) {
  if (g_backend) {
    g_backend->ShowErrorBox("Duilib", text);
  } else {
    // The precision is needed because a string_view need not end in a null.
    std::fprintf(stderr, "Duilib: %.*s\n", static_cast<int>(text.size()), text.data());
  }
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace toolkit

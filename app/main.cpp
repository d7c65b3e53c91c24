// tessaron-setup: the setup program. Takes no arguments and reads no configuration: everything it
// needs is built in (docs/architecture.md, "Programs").
#include "app/setup_startup.h"
#include "toolkit/backend/gtk/gtk_backend.h"

int main(int argc, char** argv) {
  return RunSetup([&argc, &argv] { return toolkit::gtk::MakeGtkBackend(argc, argv); });
}

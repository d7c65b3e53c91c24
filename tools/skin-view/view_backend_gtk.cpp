// The viewer's real window goes through the GTK 3 backend.
#include "toolkit/backend/gtk/gtk_backend.h"
#include "view_backend.h"

std::unique_ptr<toolkit::Backend> MakeDisplayBackend(int& argc, char**& argv) {
  return toolkit::gtk::MakeGtkBackend(argc, argv);
}

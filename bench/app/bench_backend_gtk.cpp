// The benchmark build's backend on Linux: GTK 3.
#include "bench/app/bench_backend.h"
#include "toolkit/backend/gtk/gtk_backend.h"

std::unique_ptr<toolkit::Backend> MakeBenchBackend(int& argc, char**& argv) {
  return toolkit::gtk::MakeGtkBackend(argc, argv);
}

// The benchmark build's backend on Windows: Win32.
#include "bench/app/bench_backend.h"
#include "toolkit/backend/win32/win32_backend.h"

std::unique_ptr<toolkit::Backend> MakeBenchBackend(int&, char**&) {
  return toolkit::win32::MakeWin32Backend();
}

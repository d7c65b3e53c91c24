// tessaron-setup.exe: the setup program on Windows. Takes no arguments and reads no configuration:
// everything it needs is built in (docs/architecture.md, "Programs"). Its windows go through the
// toolkit's Win32 backend; its resources (skin package, icon, manifest) are in the executable.
#include "app/setup_startup.h"
#include "toolkit/backend/win32/win32_backend.h"

int main() {
  return RunSetup([] { return toolkit::win32::MakeWin32Backend(); });
}

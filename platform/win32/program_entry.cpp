// The first code of every Windows program we ship (its PE entry point, set by
// tessaron_windows_program): DLLs come from the system folder only, then the C runtime starts.
// The programs run as administrator from a person's Downloads folder, where a web page can drop a
// DLL of any name; Windows would look for a DLL there before anywhere else. What the loader maps
// before this code runs is the import table, which names only DLLs of the system's KnownDLLs list
// (always mapped from the system folder); every other system DLL is delay-loaded, so it is found
// after the search is restricted (docs/platform.md, "DLL loading").
#include <windows.h>

namespace {

// Restricts the search for DLLs, of this program and of every system DLL it loads, to the system
// folder. SetDefaultDllDirectories is part of every Windows from 8 on and of Windows 7 with its
// update of 2011 (KB2533623); a system without it does not start the program at all, rather than
// let it run DLLs from beside it with administrator rights. It fails only for flags it does not
// know; the program then ends before anything is loaded.
void RestrictDllSearch() {
  if (!::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    ::ExitProcess(1);
  }
}

}  // namespace

extern "C" {

// The C runtime's own entry points (mingw-w64's crtexe): a console program's and a window
// program's. Both run the static constructors and then main.
int mainCRTStartup();
int WinMainCRTStartup();

// The entry of a console program.
__attribute__((force_align_arg_pointer)) int TessaronConsoleEntry() {
  RestrictDllSearch();
  return mainCRTStartup();
}

// The entry of a window program.
__attribute__((force_align_arg_pointer)) int TessaronWindowEntry() {
  RestrictDllSearch();
  return WinMainCRTStartup();
}

}  // extern "C"

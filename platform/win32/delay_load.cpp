// The delay-load helper of every Windows program we ship: the first call of a delay-loaded system
// DLL's function (cmake/delay_imports.cmake) comes here, and the DLL is loaded by name from the
// system folder (LOAD_LIBRARY_SEARCH_SYSTEM32), named in the call itself rather than taken from
// the process's default search, which the entry point restricts (program_entry.cpp) but which a
// library could widen again (AddDllDirectory, SetDllDirectory).
#include <windows.h>

// The start of this program's image in memory, placed by the linker.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The address `rva` bytes into this program's image.
template <typename T>
T* InImage(DWORD rva) {
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(&__ImageBase) + rva);
}

// A system DLL or one of its functions is missing: the program cannot go on without it, and a
// call through an empty address would crash at a place that says nothing. Windows from 7 on has
// every function the programs delay-load.
[[noreturn]] void MissingSystemFunction(DWORD error) {
  ::ExitProcess(error);
}

}  // namespace

extern "C" {

// Called by the delay-load stub of each function with the DLL's descriptor and the function's
// slot in the delay-load address table; fills the slot and returns the function.
FARPROC WINAPI __delayLoadHelper2(PCIMAGE_DELAYLOAD_DESCRIPTOR descriptor, FARPROC* slot) {
  auto* module = InImage<HMODULE>(descriptor->ModuleHandleRVA);
  HMODULE loaded = *module;
  if (loaded == nullptr) {
    loaded = ::LoadLibraryExA(InImage<const char>(descriptor->DllNameRVA), nullptr,
                              LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (loaded == nullptr) {
      MissingSystemFunction(ERROR_MOD_NOT_FOUND);
    }
    // Another thread may have loaded it meanwhile: one handle is kept, the other given back.
    const HMODULE earlier = reinterpret_cast<HMODULE>(
        ::InterlockedCompareExchangePointer(reinterpret_cast<PVOID*>(module), loaded, nullptr));
    if (earlier != nullptr) {
      ::FreeLibrary(loaded);
      loaded = earlier;
    }
  }
  // The slot's index in the address table is the function's index in the name table.
  const auto index =
      static_cast<size_t>(slot - InImage<FARPROC>(descriptor->ImportAddressTableRVA));
  const IMAGE_THUNK_DATA& entry =
      InImage<const IMAGE_THUNK_DATA>(descriptor->ImportNameTableRVA)[index];
  const char* name = nullptr;
  if (IMAGE_SNAP_BY_ORDINAL(entry.u1.Ordinal)) {
    // By number: the number in the low word of the name's place, as GetProcAddress takes it.
    name = reinterpret_cast<const char*>(static_cast<ULONG_PTR>(IMAGE_ORDINAL(entry.u1.Ordinal)));
  } else {
    name = InImage<const IMAGE_IMPORT_BY_NAME>(static_cast<DWORD>(entry.u1.AddressOfData))->Name;
  }
  const FARPROC function = ::GetProcAddress(loaded, name);
  if (function == nullptr) {
    MissingSystemFunction(ERROR_PROC_NOT_FOUND);
  }
  *slot = function;
  return function;
}

}  // extern "C"

// A child program for the process tests: waits the given number of seconds (default 600). With a
// second argument it first creates that file, so a test that started it from outside Windows
// knows when it runs as a Windows process that the process list shows.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  if (argc > 2) {
    HANDLE ready = ::CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready != INVALID_HANDLE_VALUE) {
      ::CloseHandle(ready);
    }
  }
  ::Sleep(static_cast<DWORD>(seconds) * 1000u);
  return 0;
}

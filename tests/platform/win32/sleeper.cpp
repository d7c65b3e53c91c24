// A child program for the process tests: waits the given number of seconds (default 600).
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  ::Sleep(static_cast<DWORD>(seconds) * 1000u);
  return 0;
}

// A child program for the process tests: waits the given number of seconds (default 600). With a
// second argument it first creates that file, so a test that started it from outside Windows
// knows when it runs as a Windows process that the process list shows. Further arguments name
// files it holds open while it waits, as a running program or a virus scanner holds them:
// "hold:PATH" without delete sharing (the file can be neither renamed nor deleted), "share:PATH"
// with it (a deletion stays pending until the file is closed). The ready file is made after they
// are open.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

HANDLE Hold(const char* argument) {
  const bool share = std::strncmp(argument, "share:", 6) == 0;
  const char* path = std::strchr(argument, ':') + 1;
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | (share ? FILE_SHARE_DELETE : 0);
  return ::CreateFileA(path, GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  for (int i = 3; i < argc; ++i) {
    if ((std::strncmp(argv[i], "hold:", 5) == 0 || std::strncmp(argv[i], "share:", 6) == 0) &&
        Hold(argv[i]) == INVALID_HANDLE_VALUE) {
      return 3;  // the test learns it from the missing ready file
    }
  }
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

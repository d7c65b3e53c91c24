// tessaron_test_start_recorder.exe: stands in for a program that the setup program starts under
// Wine (the installed product, the default browser). Each start leaves a file in the folder that
// the file "<its own path>.record" names: its current folder on the first line, then one argument
// per line. The folder is named beside the program, not in the environment: a program started
// through the desktop shell gets the shell's environment, not the setup program's.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char folder[MAX_PATH] = {};
  char self[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (!::GetCurrentDirectoryA(MAX_PATH, folder) || length == 0 || length >= MAX_PATH) {
    return 2;
  }
  char record[MAX_PATH] = {};
  FILE* named = std::fopen((std::string(self) + ".record").c_str(), "rb");
  if (!named) {
    return 2;
  }
  const bool read = std::fgets(record, MAX_PATH, named) != nullptr;
  std::fclose(named);
  std::string recordFolder = read ? record : "";
  recordFolder = recordFolder.substr(0, recordFolder.find_first_of("\r\n"));
  if (recordFolder.empty()) {
    return 2;
  }
  const std::string base = recordFolder + "\\run-" + std::to_string(::GetCurrentProcessId());
  // Written under another name and then renamed, so a reader never sees half a record.
  FILE* out = std::fopen((base + ".tmp").c_str(), "wb");
  if (!out)
    return 3;
  std::fprintf(out, "%s\n", folder);
  for (int i = 1; i < argc; ++i)
    std::fprintf(out, "%s\n", argv[i]);
  const bool written = std::fclose(out) == 0;
  if (!written || !::MoveFileA((base + ".tmp").c_str(), base.c_str()))
    return 4;
  return 0;
}

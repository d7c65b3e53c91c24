// tessaron_test_start_recorder.exe: stands in for a program that the setup program starts under
// Wine (the installed product, the default browser). Each start leaves a file in the folder named
// by TESSARON_TEST_RECORD: its current folder on the first line, then one argument per line.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char folder[MAX_PATH] = {};
  char record[MAX_PATH] = {};
  if (!::GetCurrentDirectoryA(MAX_PATH, folder) ||
      !::GetEnvironmentVariableA("TESSARON_TEST_RECORD", record, MAX_PATH)) {
    return 2;
  }
  const std::string base = std::string(record) + "\\run-" + std::to_string(::GetCurrentProcessId());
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

// The recording fake program: each run writes one file (NUL-separated folder, $0 and arguments)
// under a temporary name and renames it, so a reader never sees half a record.
#include "tests/support/recording_program.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace test_support {

// Install writes a shell script that leaves one file per run in the record folder, and Runs reads
// those files back into ProgramRun values. The folder is the only link between the two, so both
// must be given the same one. WaitForRuns polls Runs, since the recorded programs run on their own
// time.
bool RecordingProgram::Install(const std::string& nativePath, const std::string& recordFolder) {
  std::error_code ec;
  std::filesystem::create_directories(recordFolder, ec);
  std::ofstream script(nativePath, std::ios::binary | std::ios::trunc);
  script << "#!/bin/sh\n"
         << "record='" << recordFolder << "'\n"
         << "tmp=\"$record/.run-$$\"\n"
         << "{ printf '%s\\0' \"$(pwd -P)\" \"$0\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; "
            "done; } >\"$tmp\" && mv \"$tmp\" \"$record/run-$$\"\n";
  // Closing flushes the script, so the stream state tested next also covers a write that fails
  // late.
  script.close();
  return script && ::chmod(nativePath.c_str(), 0755) == 0;
}

std::vector<ProgramRun> RecordingProgram::Runs(const std::string& recordFolder) {
  std::vector<ProgramRun> runs;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(recordFolder, ec)) {
    // rfind with position 0 tests for a prefix. The temporary name ".run-123" starts with a dot
    // and so does not match until it is renamed.
    if (entry.path().filename().string().rfind("run-", 0) != 0) {
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each field ends with a NUL, so empty arguments and line breaks survive: "/tmp\0/x/prog\0\0"
    // gives three fields, the last an empty argument.
    for (std::size_t end; (end = data.find('\0', start)) != std::string::npos; start = end + 1) {
      fields.push_back(data.substr(start, end - start));
    }
    // A complete record has at least the folder and $0; the arguments start at the third field.
    if (fields.size() < 2) {
      continue;
    }
    runs.push_back({fields[0], fields[1], {fields.begin() + 2, fields.end()}});
  }
  return runs;
}

std::vector<ProgramRun> RecordingProgram::WaitForRuns(const std::string& recordFolder,
                                                      std::size_t count, int limitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    std::vector<ProgramRun> runs = Runs(recordFolder);
    // The time is checked after reading, so a limit of 0 still reads once. The result can hold
    // more than `count` runs, or fewer when time runs out.
    if (runs.size() >= count || std::chrono::steady_clock::now() >= end) {
      return runs;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace test_support

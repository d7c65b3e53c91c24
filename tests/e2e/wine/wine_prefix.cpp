// Driving a Wine prefix from a Linux test: paths on drive C:, Wine's reg tool, Windows child
// programs started under Wine.
#include "tests/e2e/wine/wine_prefix.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

constexpr char kWine[] = "/usr/bin/wine";

}  // namespace

WinePrefix::WinePrefix() {
  const char* prefix = std::getenv("WINEPREFIX");
  // Without a drive_c folder prefix_ stays empty, which is what Valid() reports.
  if (prefix != nullptr && std::filesystem::is_directory(std::string(prefix) + "/drive_c")) {
    prefix_ = prefix;
  }
}

std::string WinePrefix::OnDriveC(const std::string& relative) const {
  return prefix_ + "/drive_c/" + relative;
}

std::string WinePrefix::ProgramsFolder() const {
  return std::filesystem::is_directory(OnDriveC("Program Files (x86)")) ? "Program Files (x86)"
                                                                        : "Program Files";
}

CliResult WinePrefix::Run(const std::string& program, const std::vector<std::string>& args,
                          int limitSeconds) const {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  return RunCli(kWine, all, limitSeconds);
}

// reg prints "    Name    REG_SZ    data" lines below the key's own line.
std::map<std::string, std::string> WinePrefix::MachineKey32(const std::string& key) const {
  std::map<std::string, std::string> values;
  const CliResult result = RunCli(kWine, {"reg", "query", "HKLM\\" + key, "/reg:32"}, 60);
  if (result.exitCode != 0) {
    return values;
  }
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    // getline cuts only the line feed, so the carriage return of a Windows line end would
    // otherwise stay in the data.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.rfind("    ", 0) != 0) {
      continue;
    }
    // For "    Version    REG_SZ    7.0.1" the type is found at 11, so the name is the 7
    // characters from 4. The next gap is at 21, so the data starts at 25. Searching for the type
    // rather than for the first gap lets a name contain spaces.
    const std::size_t type = line.find("    REG_", 4);
    if (type == std::string::npos) {
      continue;
    }
    const std::size_t data = line.find("    ", type + 4);
    std::string name = line.substr(4, type - 4);
    values[name == "(Default)" ? "" : name] =
        data == std::string::npos ? "" : line.substr(data + 4);
  }
  return values;
}

void WinePrefix::DeleteMachineKey32(const std::string& key) const {
  // /f answers the confirmation that reg would otherwise ask for. The result is dropped, so a
  // missing key is no error.
  RunCli(kWine, {"reg", "delete", "HKLM\\" + key, "/reg:32", "/f"}, 60);
}

WineChildren::~WineChildren() {
  for (const int pid : children_) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

void WineChildren::Stop(int pid) {
  // A pid that was already reaped is no longer listed; the system may have given it to another
  // process, which must not be killed.
  if (std::find(children_.begin(), children_.end(), pid) == children_.end()) {
    return;
  }
  kill(pid, SIGKILL);
  int status = 0;
  // Waiting reaps the child, so it is gone, not just signalled, when this returns.
  waitpid(pid, &status, 0);
  std::erase(children_, pid);
}

int WineChildren::Start(const std::string& program, const std::string& folder,
                        const std::string& fileName, const std::vector<std::string>& holds) {
  std::filesystem::create_directories(prefix_.OnDriveC(folder));
  const std::string copy = prefix_.OnDriveC(folder + "/" + fileName);
  std::error_code error;
  // Overwriting lets a test start the same name again, and the error code turns a failed copy into
  // -1 instead of an exception.
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (error) {
    return -1;
  }
  std::string windowsPath = "C:\\" + folder + "\\" + fileName;
  for (char& c : windowsPath) {
    c = c == '/' ? '\\' : c;
  }
  // The program makes this file once it runs as a Windows process.
  const std::string ready = copy + ".running";
  // A marker left by an earlier start would end the wait below at once.
  std::filesystem::remove(ready, error);
  // The marker is passed as a Windows path but is the same file as ready, which is polled through
  // its Linux path.
  std::vector<std::string> args = {kWine, windowsPath, "600", windowsPath + ".running"};
  args.insert(args.end(), holds.begin(), holds.end());
  // argv points into the strings of args, so args must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Passing environ on gives Wine the same WINEPREFIX that the constructor read.
  if (posix_spawn(&pid, kWine, nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  // Listed before the wait, so that a child which misses the deadline is still killed and reaped
  // by the destructor.
  children_.push_back(pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(ready, error)) {
    int status = 0;
    // The child ended before making its marker. This call has reaped it, so its pid must leave the
    // list.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::erase(children_, pid);
      return -1;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return pid;
}

// Polls every 20 ms and checks the child before the clock, so even a waitMs of 0 looks once. A
// child found ended is reaped and unlisted here, so a later Stop does nothing. status is
// meaningful only when false is returned, and is in waitpid's encoding.
bool WineChildren::StillRunning(int pid, int waitMs, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (true) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      std::erase(children_, pid);
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Starts the maker services as a child process of the test (python3 with the services' script)
// and stops it again; each MakerServices runs its own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

#include "tests/support/file_bytes.h"
#include "tests/support/maker_services.h"

// Start launches python3 with its output in a log file, then polls until the child reports ready,
// exits or runs out of time. pid_ carries the state between the methods: it is set once the spawn
// succeeds and goes back to -1 when the child has been reaped, and Stop does nothing without it.
// Start's failures go through Fail, with the end of the log added once a child has run.
extern char** environ;

namespace test_support {
namespace {

constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kStopLimit = std::chrono::seconds(5);
constexpr auto kPoll = std::chrono::milliseconds(5);

}  // namespace

// An empty pki_folder selects the folder compiled in as TESSARON_TEST_PKI_DIR. Members are
// initialized in the order of their declaration, so dir_ has to be declared ahead of files_, which
// takes its path.
MakerServices::MakerServices(std::string pki_folder)
    : dir_("tessaron-maker-services"),
      pki_folder_(pki_folder.empty() ? TESSARON_TEST_PKI_DIR : std::move(pki_folder)),
      files_(dir_.path()) {}

MakerServices::~MakerServices() {
  Stop();
}

std::string MakerServices::ServicesPath(const std::string& path) const {
  return path;
}

std::string MakerServices::LogTail() const {
  std::string log;
  ReadFile(ServicesFile("services.log"), log);
  // At most the last 2000 bytes are kept: a log of 5000 bytes is returned from offset 3000.
  constexpr size_t kTail = 2000;
  return log.size() > kTail ? log.substr(log.size() - kTail) : log;
}

bool MakerServices::Start() {
  if (Running()) {
    return true;
  }
  if (!dir_.Valid()) {
    return Fail("cannot make a temporary folder");
  }
  if (!WriteConfig()) {
    return Fail("cannot write the config file in " + dir_.path());
  }
  // Removed before the spawn, so that a file left by an earlier run cannot pass for the new
  // process's report.
  std::remove(ServicesFile("ready.json").c_str());
  std::vector<std::string> args = {"python3", TESSARON_MAKER_SERVICES_SCRIPT};
  for (auto [name, value] : {std::pair{"--pki", pki_folder_},
                             {"--ready-file", ServicesFile("ready.json")},
                             {"--record", ServicesFile("record.jsonl")},
                             {"--config", ServicesFile("config.json")},
                             {"--parent-pid", std::to_string(getpid())},
                             {"--http-port", std::to_string(http_port_)},
                             {"--https-port", std::to_string(https_port_)}}) {
    args.push_back(name);
    args.push_back(value);
  }
  // The pointers lead into the strings of args, so args must be complete by now: a later push_back
  // could move them.
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string log = ServicesFile("services.log");
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Standard error duplicates descriptor 1 instead of opening the log again, so both streams share
  // one file offset and do not overwrite each other. It has to follow the open of descriptor 1.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so rc is reported and not errno.
  if (rc != 0) {
    return Fail("cannot start python3: error " + std::to_string(rc));
  }
  pid_ = pid;

  auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!ReadReady()) {
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs and its pid once it has ended, which
    // also reaps it. pid_ is reset at once, since the system may give that number to another
    // process. The status shown is the raw wait status: exit code 1 reads as 256 on Linux.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return Fail("the maker services exited at start (status " + std::to_string(status) +
                  "): " + LogTail());
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // Stopping first means that the log tail also has what the child wrote while shutting down.
      Stop();
      return Fail("the maker services did not get ready in time: " + LogTail());
    }
    std::this_thread::sleep_for(kPoll);
  }
  error_.clear();
  return true;
}

// The ports go to the child on its command line, so a change here takes effect at the next launch,
// not in a running process.
void MakerServices::UsePorts(int http_port, int https_port) {
  http_port_ = http_port;
  https_port_ = https_port;
}

// Asks with SIGTERM, polls for up to kStopLimit, then uses SIGKILL and a blocking wait, so that no
// zombie is left. Calling it again, or without a started child, does nothing.
void MakerServices::Stop() {
  if (pid_ <= 0) {
    return;
  }
  kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + kStopLimit;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  pid_ = -1;
  ports_.clear();
}

std::string MakerServices::HostPort(Listener listener) const {
  return "127.0.0.1:" + std::to_string(Port(listener));
}

}  // namespace test_support

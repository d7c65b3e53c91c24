// Starts the Python maker services as a child process and talks to it through files: the config it
// re-reads, the record it appends to and the ready file it writes once listening.
#include "tests/support/maker_services.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "tests/support/file_bytes.h"
#include "tests/support/json_value.h"

extern char** environ;

namespace test_support {
namespace {

constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kStopLimit = std::chrono::seconds(5);
constexpr auto kPoll = std::chrono::milliseconds(5);

const char* ListenerName(Listener listener) {
  switch (listener) {
    case Listener::kHttp:
      return "http";
    case Listener::kHttps:
      return "https";
    case Listener::kHttpsWrongHost:
      return "https_wrong_host";
    case Listener::kHttpsUntrusted:
      return "https_untrusted";
  }
  return "";
}

std::string PathWithoutQuery(std::string_view target) {
  return std::string(target.substr(0, target.find('?')));
}

}  // namespace

MakerServices::MakerServices(std::string pki_folder)
    : dir_("tessaron-maker-services"),
      pki_folder_(pki_folder.empty() ? TESSARON_TEST_PKI_DIR : std::move(pki_folder)) {}

MakerServices::~MakerServices() {
  Stop();
}

bool MakerServices::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

std::string MakerServices::LogTail() const {
  std::string log;
  ReadFile(dir_.File("services.log"), log);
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
  std::remove(dir_.File("ready.json").c_str());
  std::vector<std::string> args = {"python3", TESSARON_MAKER_SERVICES_SCRIPT};
  for (auto [name, value] : {std::pair{"--pki", pki_folder_},
                             {"--ready-file", dir_.File("ready.json")},
                             {"--record", dir_.File("record.jsonl")},
                             {"--config", dir_.File("config.json")},
                             {"--parent-pid", std::to_string(getpid())},
                             {"--http-port", std::to_string(http_port_)},
                             {"--https-port", std::to_string(https_port_)}}) {
    args.push_back(name);
    args.push_back(value);
  }
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string log = dir_.File("services.log");
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return Fail("cannot start python3: error " + std::to_string(rc));
  }
  pid_ = pid;

  auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!ReadReady()) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return Fail("the maker services exited at start (status " + std::to_string(status) +
                  "): " + LogTail());
    }
    if (std::chrono::steady_clock::now() > deadline) {
      Stop();
      return Fail("the maker services did not get ready in time: " + LogTail());
    }
    std::this_thread::sleep_for(kPoll);
  }
  error_.clear();
  return true;
}

void MakerServices::UsePorts(int http_port, int https_port) {
  http_port_ = http_port;
  https_port_ = https_port;
}

bool MakerServices::ReadReady() {
  std::string text;
  if (!ReadFile(dir_.File("ready.json"), text)) {
    return false;
  }
  auto ready = ParseJson(text);
  if (!ready) {
    return false;
  }
  const JsonValue* ports = ready->Find("ports");
  if (ports == nullptr) {
    return false;
  }
  for (Listener listener :
       {Listener::kHttp, Listener::kHttps, Listener::kHttpsWrongHost, Listener::kHttpsUntrusted}) {
    ports_[listener] = ports->Int(ListenerName(listener));
  }
  ca_path_ = ready->Text("ca");
  return true;
}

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

int MakerServices::Port(Listener listener) const {
  auto it = ports_.find(listener);
  return it == ports_.end() ? 0 : it->second;
}

std::string MakerServices::HostPort(Listener listener) const {
  return "127.0.0.1:" + std::to_string(Port(listener));
}

std::string MakerServices::Url(Listener listener, std::string_view path) const {
  std::string scheme = listener == Listener::kHttp ? "http://" : "https://";
  return scheme + HostPort(listener) + std::string(path);
}

bool MakerServices::WriteConfig() {
  std::string text = "{";
  const char* sep = "\n";
  for (const auto& [path, json] : rules_) {
    text += sep + JsonQuote(path) + ": " + json;
    sep = ",\n";
  }
  text += "\n}\n";
  // The services may read at any moment: replace the file in one step.
  std::string tmp = dir_.File("config.json.tmp");
  return WriteFile(tmp, text) && std::rename(tmp.c_str(), dir_.File("config.json").c_str()) == 0;
}

bool MakerServices::Configure(const std::string& path, const Rule& rule) {
  return ConfigureJson(path, rule.ToJson());
}

bool MakerServices::Configure(const std::string& path, const std::vector<Rule>& sequence) {
  std::string json = "[";
  const char* sep = "";
  for (const Rule& rule : sequence) {
    json += sep + rule.ToJson();
    sep = ", ";
  }
  json += "]";
  return ConfigureJson(path, json);
}

bool MakerServices::ConfigureJson(const std::string& path, const std::string& rules_json) {
  if (!ParseJson(rules_json)) {
    return Fail("not JSON: " + rules_json);
  }
  rules_[path] = rules_json;
  return WriteConfig();
}

bool MakerServices::ClearRules() {
  rules_.clear();
  return WriteConfig();
}

std::vector<RecordedRequest> MakerServices::Requests() const {
  return ReadRequestRecord(dir_.File("record.jsonl"));
}

std::vector<RecordedRequest> MakerServices::Requests(std::string_view path) const {
  std::vector<RecordedRequest> out;
  for (auto& request : Requests()) {
    if (PathWithoutQuery(request.path) == path) {
      out.push_back(std::move(request));
    }
  }
  return out;
}

std::vector<RecordedRequest> MakerServices::WaitForRequests(std::string_view path, size_t count,
                                                            int limit_ms) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (true) {
    auto requests = path.empty() ? Requests() : Requests(path);
    if (requests.size() >= count || std::chrono::steady_clock::now() > deadline) {
      return requests;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

void MakerServices::ClearRequests() {
  // The services append (O_APPEND), so after truncation they write from the start again.
  WriteFile(dir_.File("record.jsonl"), "");
}

}  // namespace test_support

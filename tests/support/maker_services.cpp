// Talks to the Python maker services through files: the config it re-reads, the record it appends
// to and the ready file it writes once listening. How they are started is the system's part
// (posix/maker_services_process.cpp, win32/maker_services_attach.cpp).
#include "tests/support/maker_services.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "tests/support/file_bytes.h"
#include "tests/support/json_value.h"

namespace test_support {
namespace {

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
    case Listener::kHttpsRevocationOffline:
      return "https_revocation_offline";
  }
  return "";
}

std::string PathWithoutQuery(std::string_view target) {
  return std::string(target.substr(0, target.find('?')));
}

}  // namespace

std::string MakerServices::ServicesFile(std::string_view name) const {
  return files_ + "/" + std::string(name);
}

bool MakerServices::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool MakerServices::ReadReady() {
  std::string text;
  if (!ReadFile(ServicesFile("ready.json"), text)) {
    return false;
  }
  auto ready = ParseJson(text);
  if (!ready) {
    return false;
  }
  const auto ports = ready->find("ports");
  if (ports == ready->end()) {
    return false;
  }
  for (Listener listener : {Listener::kHttp, Listener::kHttps, Listener::kHttpsWrongHost,
                            Listener::kHttpsUntrusted, Listener::kHttpsRevocationOffline}) {
    ports_[listener] = JsonInt(*ports, ListenerName(listener));
  }
  ca_path_ = ServicesPath(JsonText(*ready, "ca"));
  return true;
}

std::string MakerServices::CaBundlePem() const {
  std::string pem;
  ReadFile(ca_path_, pem);
  return pem;
}

int MakerServices::Port(Listener listener) const {
  auto it = ports_.find(listener);
  return it == ports_.end() ? 0 : it->second;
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
  std::string tmp = ServicesFile("config.json.tmp");
  std::error_code error;
  // (std::filesystem::rename replaces the old file on every system; std::rename does not on all)
  return WriteFile(tmp, text) &&
         (std::filesystem::rename(tmp, ServicesFile("config.json"), error), !error);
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
  // The services' files outlive one test under Wine, where all tests share one instance.
  for (const std::string& file : releases_) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  releases_.clear();
  return WriteConfig();
}

bool MakerServices::Release(const std::string& release, int number) {
  // The services wait for this file to exist; an empty file is made in one step.
  std::string file = ServicesFile(release + "-" + std::to_string(number));
  if (!WriteFile(file, "")) {
    return false;
  }
  releases_.push_back(std::move(file));
  return true;
}

std::vector<RecordedRequest> MakerServices::Requests() const {
  return ReadRequestRecord(ServicesFile("record.jsonl"));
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
  WriteFile(ServicesFile("record.jsonl"), "");
}

}  // namespace test_support

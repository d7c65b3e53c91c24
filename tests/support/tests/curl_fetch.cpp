// libcurl transfers for the support tests.
#include "tests/support/tests/curl_fetch.h"

#include <memory>

namespace test_support {
namespace {

// Runs blocking libcurl transfers and gathers what each one yields into a FetchResult. Fetch and
// FetchAll own a handle through Easy, put their options on it and hand it to Perform, which sets
// the URL and the sinks, runs the transfer and then reads the status and connection count. Append
// fills both headers and body; libcurl takes a returned count other than the one offered as a
// write error and aborts.
size_t Append(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

struct Easy {
  Easy() : handle(curl_easy_init()) {}
  ~Easy() { curl_easy_cleanup(handle); }
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  CURL* handle;
};

FetchResult Perform(CURL* h, const std::string& url) {
  FetchResult r;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Append);
  // The handle keeps this bare address, so on a reused handle each Perform must set it anew before
  // transferring.
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &r.body);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, Append);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &r.headers);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  r.code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
  curl_easy_getinfo(h, CURLINFO_NUM_CONNECTS, &r.connects);
  return r;
}

}  // namespace

FetchResult Fetch(const std::string& url, const FetchOptions& options) {
  Easy easy;
  CURL* h = easy.handle;
  curl_slist* list = nullptr;
  for (const auto& line : options.headers) {
    list = curl_slist_append(list, line.c_str());
  }
  // libcurl does not copy the list, so its owner has to live until Perform has returned.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, curl_slist_free_all);
  if (list != nullptr) {
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list);
  }
  if (!options.post_body.empty()) {
    // The explicit size lets a body with zero bytes go out whole; libcurl would otherwise measure
    // it with strlen.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(options.post_body.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, options.post_body.data());
  }
  if (!options.ca_file.empty()) {
    curl_easy_setopt(h, CURLOPT_CAINFO, options.ca_file.c_str());
  }
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, options.verify_peer ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, options.verify_host ? 2L : 0L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options.timeout_ms);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, options.follow ? 1L : 0L);
  return Perform(h, url);
}

std::vector<FetchResult> FetchAll(const std::vector<std::string>& urls) {
  // The handle holds the connection cache, so sharing it is what allows reuse.
  Easy easy;
  curl_easy_setopt(easy.handle, CURLOPT_TIMEOUT_MS, 5000L);
  std::vector<FetchResult> results;
  for (const auto& url : urls) {
    results.push_back(Perform(easy.handle, url));
  }
  return results;
}

}  // namespace test_support

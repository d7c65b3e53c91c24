// One libcurl transfer for the support tests: result code, status, headers and body.
#pragma once

#include <curl/curl.h>

#include <string>
#include <vector>

namespace test_support {

struct FetchOptions {
  std::string post_body;             // non-empty: a POST with this body
  std::vector<std::string> headers;  // extra request header lines
  std::string ca_file;               // extra trusted CA bundle
  long timeout_ms = 5000;
  bool follow = false;
  bool verify_peer = true;
  bool verify_host = true;
};

struct FetchResult {
  CURLcode code = CURLE_FAILED_INIT;
  long status = 0;
  std::string headers;  // raw response header block(s)
  std::string body;
  long connects = 0;  // new connections the transfer opened
};

// Fetches url with a fresh handle.
FetchResult Fetch(const std::string& url, const FetchOptions& options = {});

// Fetches each url in turn on one handle, so connections may be reused.
std::vector<FetchResult> FetchAll(const std::vector<std::string>& urls);

}  // namespace test_support

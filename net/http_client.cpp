// Downloads into a file and requests answered into memory, over libcurl's easy interface.
#include "net/http_client.h"

#include <cstdio>
#include <cstring>

#include "install/install.h"
#include "net/curl_handles.h"
#include "net/proxy_choice.h"
#include "net/tls_trust.h"
#include "platform/files.h"

namespace {

// libcurl's process-wide state lives from static initialisation, before any thread exists, to exit.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_ALL); }
  ~CurlGlobal() { curl_global_cleanup(); }
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;
};
const CurlGlobal g_curlGlobal;

// The target of one download; the file is opened when the first body chunk arrives.
struct FileSink {
  const std::string* path = nullptr;
  platform::OutputFile file;
};

std::size_t WriteToFile(char* chunk, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  if (!sink->file.IsOpen()) {
    sink->file = platform::OutputFile::Create(*sink->path);
    if (!sink->file.IsOpen()) {
      return static_cast<std::size_t>(-1);  // not the chunk size: libcurl fails the transfer
    }
  }
  return sink->file.Write(chunk, size * count);
}

int ReportDownloadProgress(void*, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  if (total <= 0 || now <= 0) {
    return 0;
  }
  const int percent =
      static_cast<int>(static_cast<double>(now) * 100.0 / static_cast<double>(total));
  Install::Instance().OnDownloadProgress(percent);
  return 0;
}

std::size_t WriteToBuffer(char* chunk, std::size_t size, std::size_t count, void* user) {
  auto* buffer = static_cast<ResponseBuffer*>(user);
  const std::size_t n = size * count;
  if (buffer->capacity == 0) {
    buffer->data = std::make_unique<std::uint8_t[]>(kResponseBufferSize);
    buffer->capacity = kResponseBufferSize;
  }
  // Once a chunk has not fitted, later chunks are dropped too: a stored text with a gap in the
  // middle would be worse than a short one.
  if (!buffer->truncated && static_cast<std::size_t>(buffer->length) + n <=
                                static_cast<std::size_t>(kResponseBufferSize)) {
    std::memcpy(buffer->data.get() + buffer->length, chunk, n);
    buffer->length += static_cast<std::int32_t>(n);
  } else {
    buffer->truncated = true;
  }
  return n;
}

}  // namespace

namespace HttpClient {

int DownloadFile(const std::string& url, const std::string& path) {
  CurlEasy handle(curl_easy_init());
  FileSink sink{&path, {}};
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  ApplyRedirectPolicy(h, url);
  ApplyTrust(h, std::string());
  ApplySystemProxy(h, url);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 3000L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPIDLE, 120L);
  curl_easy_setopt(h, CURLOPT_TCP_KEEPINTVL, 60L);
  // No limit on the whole transfer, so a slow download of a large package is never cut off; but
  // a peer that keeps the connection alive and sends nothing for two minutes ends it.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, ReportDownloadProgress);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());

  const CURLcode code = curl_easy_perform(h);
  int result = 0;
  if (code != CURLE_OK) {
    std::fprintf(stderr, "curl_easy_perform() failed: %s\n", curl_easy_strerror(code));
    result = -1;
  }
  handle.reset();
  sink.file.Close();
  return result;
}

int Post(HttpRequest request) {
  CurlEasy handle(curl_easy_init());
  CURL* h = handle.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());

  CurlList headers;
  for (const std::string& line : request.headers) {
    if (line.empty()) {
      continue;
    }
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown != nullptr) {
      headers.release();
      headers.reset(grown);
    }
  }
  if (headers) {
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  }

  if (request.method == "post" || request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, request.bodyLength);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body);
  } else {
    curl_easy_setopt(h, CURLOPT_POST, 0L);
  }

  ApplyRedirectPolicy(h, request.url);
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteToBuffer);
  // A request without a buffer still runs; its answer is read and dropped.
  ResponseBuffer discarded;
  curl_easy_setopt(h, CURLOPT_WRITEDATA,
                   request.response != nullptr ? request.response : &discarded);
  ApplyTrust(h, request.caFile);
  ApplySystemProxy(h, request.url);
  if (request.timeoutSeconds > 0) {
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds));
  }
  if (!request.cookieFile.empty()) {
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, request.cookieFile.c_str());
  }

  const CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) {
    std::printf("curl_wasy_perform error = %s", curl_easy_strerror(code));
    std::fflush(stdout);
  }
  return static_cast<int>(code);
}

}  // namespace HttpClient

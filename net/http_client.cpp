// Downloads into a file and requests answered into memory, over libcurl's easy interface.
#include "net/http_client.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "install/install.h"
#include "net/curl_handles.h"
#include "net/file_sinks.h"
#include "net/proxy_choice.h"
#include "net/resumable_download.h"
#include "net/tls_trust.h"
#include "platform/system_info.h"
#include "util/install_log.h"

namespace {

// libcurl's process-wide state lives from static initialisation, before any thread exists, to exit.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_ALL); }
  ~CurlGlobal() { curl_global_cleanup(); }
  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;
};
const CurlGlobal g_curlGlobal;

void ReportPercent(int percent) {
  Install::Instance().OnDownloadProgress(percent);
}

// Allocates the buffer on the first chunk and stores chunks whole or not at all: with 10 bytes
// left, a chunk of 16 is dropped and sets truncated, and a following chunk of 4 is dropped as
// well.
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
  // The full size is reported even for a dropped chunk, since libcurl aborts the transfer when a
  // write callback returns less.
  return n;
}

}  // namespace

namespace HttpClient {

int DownloadFile(const std::string& url, const std::string& path) {
  PathSink sink(path);
  return RunResumableDownload(url, sink, ReportPercent);
}

// Succeeds with 0 only when the transfer succeeded and the digest, if one was announced, matches;
// every failure is -1.
int DownloadFile(const std::string& url, platform::OwnedFile& file,
                 const std::string& expectedSha256) {
  // The sink appends, so bytes left from before would end up in front of the new body without
  // being part of its digest.
  if (!file.Clear()) {
    LogLine("download failed: the package file cannot be emptied: " +
            platform::LastSystemErrorText());
    return -1;
  }
  OwnedFileSink sink(file, !expectedSha256.empty());
  if (RunResumableDownload(url, sink, ReportPercent) != 0) {
    return -1;
  }
  const std::string digest = sink.FinishDigest();
  if (expectedSha256.empty()) {
    LogLine("download complete: " + std::to_string(file.Size()) + " bytes, no digest to check");
    return 0;
  }
  // The comparison is exact and the computed digest has lower-case digits, so the expected one
  // must be in lower case too.
  if (digest != expectedSha256) {
    LogLine("digest mismatch: the version answer announced SHA-256 " + expectedSha256 +
            ", the download has " + digest + "; the download counts as failed");
    std::fprintf(stderr, "download failed: the package's SHA-256 is not the announced one\n");
    // The rejected bytes are dropped so that the caller's file does not keep them.
    file.Clear();
    return -1;
  }
  LogLine("download complete: " + std::to_string(file.Size()) +
          " bytes, SHA-256 matches the version answer: " + digest);
  return 0;
}

// Runs one blocking request, a POST only when the method is "post" or "POST" and a GET otherwise.
// The result is libcurl's code, 0 for a completed transfer; the HTTP status goes to the log and
// not into the result.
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
    // An append that fails returns null and leaves the list intact, so only that header is lost.
    // On success the head is usually the pointer already owned, and it has to be released first,
    // or reset would free the list it is about to keep.
    if (grown != nullptr) {
      headers.release();
      headers.reset(grown);
    }
  }
  if (headers) {
    // libcurl keeps only the pointer, so the list has to live until the transfer is over.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  }

  if (request.method == "post" || request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, request.bodyLength);
    // The body is not copied either and must stay valid through curl_easy_perform; the length set
    // above lets it contain NUL bytes.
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
  // One value limits both the connection phase and the whole transfer: with 30, a connection that
  // takes 10 seconds leaves 20 for the rest. Zero or less sets no limit here.
  if (request.timeoutSeconds > 0) {
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds));
  }
  if (!request.cookieFile.empty()) {
    // This reads cookies from the file and turns on cookie handling for the request; it does not
    // write any back.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, request.cookieFile.c_str());
  }

  const auto begin = std::chrono::steady_clock::now();
  const CURLcode code = curl_easy_perform(h);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - begin)
                      .count();
  long status = 0;
  curl_off_t bytes = 0;
  // The status stays 0 when no response arrived, for instance after a failed connection.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
  std::string line = (request.method == "post" || request.method == "POST" ? "POST " : "GET ") +
                     request.url + ": status " + std::to_string(status) + ", " +
                     std::to_string(bytes) + " bytes, " + std::to_string(ms) + " ms";
  if (code != CURLE_OK) {
    line += std::string("; failed: ") + curl_easy_strerror(code);
    std::printf("curl_wasy_perform error = %s", curl_easy_strerror(code));
    std::fflush(stdout);
  }
  LogLine(line);
  return static_cast<int>(code);
}

}  // namespace HttpClient

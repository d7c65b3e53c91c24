// One download over libcurl that survives broken connections: a transfer that breaks after data
// arrived continues with a range request guarded by the validator of the answer that began the
// body (If-Range with its ETag or Last-Modified), at most three times with growing pauses. A
// server that ignores the range, or whose body changed meanwhile, sends the whole body again and
// the download starts over. Only an answer with a 2xx status is taken as the body.
#pragma once

#include <functional>
#include <string>

#include "net/download_sink.h"

// Breaks survived before a download counts as failed, and the pause before the first of those
// tries; each further pause is twice the one before (1 s, 2 s, 4 s).
inline constexpr int kDownloadResumes = 3;
inline constexpr int kFirstResumePauseMs = 1000;

// Fetches `url` into `sink`, following redirects and checking the server's certificate and host
// name. `progress` receives the percentage of the body received (0..100), never less than it
// received before, and only while the body's size is known. Every request goes to the
// installation log. Returns 0 when the whole body arrived with a 2xx status (an empty body
// included); otherwise -1, with the sink's content discarded and a line naming the failure on the
// standard error stream.
int RunResumableDownload(const std::string& url, DownloadSink& sink,
                         const std::function<void(int percent)>& progress);

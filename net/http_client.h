// Blocking HTTP and HTTPS transfers over libcurl: a download into a file with progress, and a
// request whose answer is kept in memory. Each call uses its own handle; nothing survives a call.
#pragma once

#include <string>

#include "net/http_request.h"

namespace HttpClient {

// Fetches `url` into the file `path` (a Windows path), following redirects, verifying the
// server's certificate and host name. Reports the percentage received to the installation
// controller. Returns 0 when the transfer succeeded, whatever the HTTP status, and -1 otherwise
// (a line naming the failure goes to the standard error stream). The file is created only when
// the first body byte arrives; on failure whatever arrived stays.
int DownloadFile(const std::string& url, const std::string& path);

// Sends one request (POST with the body when the method is "POST" or "post", else GET) and
// stores the body of the answer in request.response. Returns libcurl's result code (0 success);
// the body received so far is in the buffer also after a failure.
int Post(HttpRequest request);

}  // namespace HttpClient

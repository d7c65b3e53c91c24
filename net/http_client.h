// Blocking HTTP and HTTPS transfers over libcurl: a download into a file with progress, and a
// request whose answer is kept in memory. Each call uses its own handle; nothing survives a call.
#pragma once

#include <string>

#include "net/http_request.h"
#include "platform/owned_file.h"

namespace HttpClient {

// Fetches `url` into the file `path` (a Windows path), following redirects, verifying the
// server's certificate and host name, and continuing after a broken connection with a guarded
// range request (at most three times). Reports the percentage received to the installation
// controller; it never goes backwards. Returns 0 when the whole body arrived with a 2xx status,
// and -1 otherwise: an error status, a failed transfer (a line naming the failure goes to the
// standard error stream). The file is created only when the first body byte arrives, and a
// failed download leaves none (an existing file is left alone when no byte arrived).
int DownloadFile(const std::string& url, const std::string& path);

// The same into `file`, a file the caller made itself (emptied first), written only through its
// handle. When `expectedSha256` is not empty (64 lower-case hexadecimal digits), the body must
// have that digest, taken while it arrives. Returns 0 when the whole body arrived with a 2xx
// status and the right digest; otherwise -1, and the file is empty again.
int DownloadFile(const std::string& url, platform::OwnedFile& file,
                 const std::string& expectedSha256);

// Sends one request (POST with the body when the method is "POST" or "post", else GET) and
// stores the body of the answer in request.response. Returns libcurl's result code (0 success);
// the body received so far is in the buffer also after a failure.
int Post(HttpRequest request);

}  // namespace HttpClient

// The version query: which package to download and which product version it holds.
#pragma once

#include <string>

// Asks the version endpoint. On success (answer code "0") sets `version` to the answer's newver
// text (empty when absent) and `packageUrl` to its durl when that is an https URL on the download
// server's host, else to the empty text; returns 0. On any failure leaves both unchanged and
// returns 1.
int QueryVersion(std::string& packageUrl, std::string& version);

// The same, also setting `packageSha256` on success: the answer's "sha256" field in lower case
// when it is exactly 64 hexadecimal digits, else the empty text (no digest announced; a malformed
// field is ignored). The answer's fields go to the installation log.
int QueryVersion(std::string& packageUrl, std::string& version, std::string& packageSha256);

// `text` in lower case when it is exactly 64 hexadecimal digits; else the empty text.
std::string ValidSha256(const std::string& text);

// True when `url` is https://<host>/... with exactly the download server's host (and port).
bool IsDownloadServerUrl(const std::string& url);

// The version query: which package to download and which product version it holds.
#pragma once

#include <string>

// Asks the version endpoint. On success (answer code "0") sets `version` to the answer's newver
// text (empty when absent) and `packageUrl` to its durl when that is an https URL on the download
// server's host, else to the empty text; returns 0. On any failure leaves both unchanged and
// returns 1.
int QueryVersion(std::string& packageUrl, std::string& version);

// True when `url` is https://<host>/... with exactly the download server's host (and port).
bool IsDownloadServerUrl(const std::string& url);

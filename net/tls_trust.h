// Certificate checks shared by every transfer.
#pragma once

#include <curl/curl.h>

#include <string>

// Verifies the peer and its host name, with revocation checked best effort (an unreachable
// revocation server does not fail). A non-empty `caFile` is the only trusted bundle; without one
// the system's trust store is used, plus the extra CA bundle built into a test build.
void ApplyTrust(CURL* handle, const std::string& caFile);

// Follows redirects, at most 20 of them, and never from https to a weaker scheme: a package that
// left the server over https must not arrive over plain http.
void ApplyRedirectPolicy(CURL* handle, const std::string& url);

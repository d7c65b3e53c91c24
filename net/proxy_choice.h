// Choosing the proxy for one transfer from the system's proxy settings.
#pragma once

#include <curl/curl.h>

#include <string>

#include "platform/system_proxy.h"

// The proxy for `url` under `settings`: "" to connect directly (no proxy, or the host is in the
// bypass list), else the proxy as libcurl takes it ("host:port", or "socks4://host:port" for a
// system SOCKS entry). A scheme's own entry ("https=...") wins over one for every scheme.
std::string ChooseProxy(const platform::SystemProxySettings& settings, const std::string& url);

// Gives the transfer the proxy the system's settings name for `url`; when that proxy asks for
// authentication it gets the signed-in user's credentials (Negotiate or NTLM), never Basic. Where
// the system has no settings of its own, libcurl's proxy environment variables stay in force.
void ApplySystemProxy(CURL* handle, const std::string& url);

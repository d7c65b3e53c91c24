// The proxy settings a browser on this machine would use for a URL.
#pragma once

#include <string>

namespace platform {

struct SystemProxySettings {
  // False: the system has no settings of its own for programs to follow (the transfer library's
  // proxy environment variables then apply).
  bool present = false;
  // The proxies for the URL, in the system's list form: "host:port" for every scheme, or
  // "scheme=host:port" entries, separated by ";" or blanks. Empty: connect directly.
  std::string proxies;
  // The hosts reached directly in the system's form: entries such as "*.example.com",
  // "10.0.0.*" or "<local>" (names without a dot), separated by ";", "," or blanks.
  std::string bypass;
};

// The system's proxy settings for `url`: a fixed proxy with its bypass list, or the automatic
// configuration's answer for the URL. Never fails: settings that cannot be read or evaluated
// count as "connect directly" where the system has settings, as not present elsewhere.
SystemProxySettings SystemProxyFor(const std::string& url);

}  // namespace platform

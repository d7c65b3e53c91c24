// Proxy lists and bypass lists in the system's text form, matched against a URL's scheme and host.
#include "net/proxy_choice.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case, without brackets
  std::string port;    // as written; empty when none is written
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower;
}

UrlParts SplitUrl(const std::string& url) {
  UrlParts parts;
  const std::size_t schemeEnd = url.find("://");
  std::string_view rest(url);
  if (schemeEnd != std::string::npos) {
    parts.scheme = Lower(url.substr(0, schemeEnd));
    rest.remove_prefix(schemeEnd + 3);
  }
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
    rest.remove_prefix(at + 1);
  }
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    parts.host = Lower(rest.substr(1, close == std::string_view::npos ? rest.npos : close - 1));
    if (close != std::string_view::npos && close + 1 < rest.size() && rest[close + 1] == ':') {
      parts.port = std::string(rest.substr(close + 2));
    }
    return parts;
  }
  const std::size_t colon = rest.find(':');
  parts.host = Lower(rest.substr(0, colon));
  if (colon != std::string_view::npos) {
    parts.port = std::string(rest.substr(colon + 1));
  }
  return parts;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> items;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find_first_of(separators, pos), text.size());
    if (end > pos) {
      items.push_back(text.substr(pos, end - pos));
    }
    pos = end + 1;
  }
  return items;
}

// Wildcard match, "*" standing for any run of characters; both sides lower case.
bool Matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

bool Bypassed(const std::string& bypass, const UrlParts& url) {
  for (std::string_view entry : Split(bypass, "; \t\r\n,")) {
    std::string pattern = Lower(entry);
    if (pattern == "<local>") {
      if (url.host.find_first_of(".:") == std::string::npos) {
        return true;
      }
      continue;
    }
    if (const std::size_t scheme = pattern.find("://"); scheme != std::string::npos) {
      if (pattern.substr(0, scheme) != url.scheme) {
        continue;
      }
      pattern.erase(0, scheme + 3);
    }
    const bool withPort =
        pattern.find(':') != std::string::npos && url.host.find(':') == url.host.npos;
    const std::string subject = withPort ? url.host + ":" + url.port : url.host;
    if (Matches(pattern, subject)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string ChooseProxy(const platform::SystemProxySettings& settings, const std::string& url) {
  const UrlParts parts = SplitUrl(url);
  if (!settings.present || Bypassed(settings.bypass, parts)) {
    return "";
  }
  std::string forScheme;
  std::string forAll;
  std::string socks;
  for (std::string_view entry : Split(settings.proxies, "; \t\r\n")) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (forAll.empty()) {
        forAll = std::string(entry);
      }
      continue;
    }
    const std::string scheme = Lower(entry.substr(0, equals));
    const std::string_view value = entry.substr(equals + 1);
    if (value.empty()) {
      continue;
    }
    if (scheme == parts.scheme && forScheme.empty()) {
      forScheme = std::string(value);
    } else if (scheme == "socks" && socks.empty()) {
      socks = "socks4://" + std::string(value);
    }
  }
  return !forScheme.empty() ? forScheme : !forAll.empty() ? forAll : socks;
}

void ApplySystemProxy(CURL* handle, const std::string& url) {
  const platform::SystemProxySettings settings = platform::SystemProxyFor(url);
  if (!settings.present) {
    return;
  }
  // An empty proxy also keeps libcurl from taking one from the environment.
  const std::string proxy = ChooseProxy(settings, url);
  curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
  if (proxy.empty()) {
    return;
  }
  // A company's proxy that asks who is there gets the signed-in person's own credentials, as the
  // browser gives them: Negotiate or NTLM through the system's security packages (SSPI), which
  // take empty credentials to mean the user's own. Basic is never offered, since it would send a
  // password in the clear, and we have none.
  curl_easy_setopt(handle, CURLOPT_PROXYAUTH, CURLAUTH_NEGOTIATE | CURLAUTH_NTLM);
  curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, ":");
}

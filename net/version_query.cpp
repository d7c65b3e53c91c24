// The version query and the check of the package URL it returns.
#include "net/version_query.h"

#include <algorithm>
#include <cctype>

#include "app/service_endpoints.h"
#include "net/extract_between.h"
#include "net/service_exchange.h"

namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "host" and "host:443" name the same https server.
std::string WithoutDefaultPort(const std::string& authority) {
  const std::string suffix = ":443";
  if (authority.size() > suffix.size() &&
      authority.compare(authority.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return authority.substr(0, authority.size() - suffix.size());
  }
  return authority;
}

}  // namespace

bool IsDownloadServerUrl(const std::string& url) {
  const std::string scheme = "https://";
  if (url.rfind(scheme, 0) != 0) {
    return false;
  }
  const std::size_t end = url.find_first_of("/?#", scheme.size());
  const std::string authority = url.substr(scheme.size(), end - scheme.size());
  // Only host[:port]: user information ("good@evil"), backslashes, blanks and the like could make
  // a URL look like the download server's while it leads elsewhere.
  const bool plain =
      !authority.empty() && std::all_of(authority.begin(), authority.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
               c == '[' || c == ']';
      });
  return plain && EqualsIgnoringCase(WithoutDefaultPort(authority),
                                     WithoutDefaultPort(Endpoints().downloadHost));
}

int QueryVersion(std::string& packageUrl, std::string& version) {
  const ServiceAnswer answer =
      ExchangeWithService(VersionQueryUrl(), "en=en&myver=0.0.0&sysver=win");
  if (!answer.succeeded) {
    return 1;
  }
  const std::string durl = ExtractBetween(answer.text, "\"durl\":\"", "\"");
  version = ExtractBetween(answer.text, "\"newver\":\"", "\"");
  packageUrl = IsDownloadServerUrl(durl) ? durl : std::string();
  return 0;
}

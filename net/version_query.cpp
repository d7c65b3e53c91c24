// The version query and the check of the package URL it returns.
#include "net/version_query.h"

#include <algorithm>
#include <cctype>

#include "net/extract_between.h"
#include "net/service_exchange.h"
#include "product/service_endpoints.h"
#include "util/install_log.h"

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

std::string ValidSha256(const std::string& text) {
  if (text.size() != 64 || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
      })) {
    return "";
  }
  std::string lower = text;
  for (char& c : lower) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower;
}

int QueryVersion(std::string& packageUrl, std::string& version, std::string& packageSha256) {
  const ServiceAnswer answer =
      ExchangeWithService(VersionQueryUrl(), "en=en&myver=0.0.0&sysver=win");
  // The answer is read by its markers, not parsed as JSON: the version servers write exactly this
  // layout ("{\"code\":" first, the fields as "name":"value" without blanks), and an answer that a
  // JSON parser would refuse (a trailing comma, another field order) still names its fields.
  const std::string code = ExtractBetween(answer.text, "{\"code\":", ",");
  if (!answer.succeeded) {
    LogLine("version answer: code " + LogQuote(code) + ", not a success");
    return 1;
  }
  const std::string durl = ExtractBetween(answer.text, "\"durl\":\"", "\"");
  const std::string sha256 = ExtractBetween(answer.text, "\"sha256\":\"", "\"");
  version = ExtractBetween(answer.text, "\"newver\":\"", "\"");
  packageUrl = IsDownloadServerUrl(durl) ? durl : std::string();
  packageSha256 = ValidSha256(sha256);
  LogLine(
      "version answer: code " + LogQuote(code) + ", durl " + LogQuote(durl) +
      (packageUrl.empty() ? " (not the download server's https URL: not used)" : "") + ", newver " +
      LogQuote(version) + ", sha256 " + LogQuote(sha256) +
      (!sha256.empty() && packageSha256.empty() ? " (not 64 hexadecimal digits: ignored)" : ""));
  return 0;
}

int QueryVersion(std::string& packageUrl, std::string& version) {
  std::string ignored;
  return QueryVersion(packageUrl, version, ignored);
}

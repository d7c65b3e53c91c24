// One request as the loopback maker services recorded it, and the reader of their record file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

struct RecordedRequest {
  std::string listener;  // "http", "https", "https_wrong_host" or "https_untrusted"
  std::string method;    // as sent: "GET", "POST", ...
  std::string path;      // request target as sent, query included: "/getversion?x=1"
  std::string version;   // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // in the order received
  std::string body;                                          // exact bytes

  // The value of the first header of that name (any case); nullopt when there is none.
  std::optional<std::string> Header(std::string_view name) const;
  // How many headers of that name (any case) were sent.
  int HeaderCount(std::string_view name) const;
};

// Reads a record file: one JSON object per line. Lines that do not parse (a line being written)
// are skipped; a missing file gives an empty list.
std::vector<RecordedRequest> ReadRequestRecord(const std::string& path);

}  // namespace test_support

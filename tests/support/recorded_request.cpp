// Reads the services' request record (JSON lines, texts one byte per character).
#include "tests/support/recorded_request.h"

#include <strings.h>

#include "tests/support/file_bytes.h"
#include "tests/support/json_value.h"

namespace test_support {
namespace {

// ReadRequestRecord cuts the record file into lines, parses each as JSON and has FromJson turn it
// into a RecordedRequest, in file order. Header and HeaderCount then search the stored headers,
// comparing names without regard to ASCII case through SameName, which checks the lengths first.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<RecordedRequest> FromJson(const Json& v) {
  if (!v.is_object()) {
    return std::nullopt;
  }
  RecordedRequest r;
  r.listener = JsonText(v, "listener");
  r.method = JsonText(v, "method");
  r.path = JsonText(v, "path");
  r.version = JsonText(v, "version");
  r.body = JsonText(v, "body");
  // A missing or non-array "headers" leaves the list empty, and an element that is not a pair is
  // passed over without losing the request.
  if (const auto headers = v.find("headers"); headers != v.end() && headers->is_array()) {
    for (const Json& h : *headers) {
      if (h.is_array() && h.size() == 2) {
        r.headers.emplace_back(JsonBytes(h[0]), JsonBytes(h[1]));
      }
    }
  }
  return r;
}

}  // namespace

// Returns a copy of the first match; HeaderCount tells whether the name was repeated.
std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameName(key, name)) {
      return value;
    }
  }
  return std::nullopt;
}

int RecordedRequest::HeaderCount(std::string_view name) const {
  int n = 0;
  for (const auto& header : headers) {
    n += SameName(header.first, name) ? 1 : 0;
  }
  return n;
}

std::vector<RecordedRequest> ReadRequestRecord(const std::string& path) {
  std::vector<RecordedRequest> out;
  std::string text;
  if (!ReadFile(path, text)) {
    return out;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Only text closed by a newline counts: in "{}\n{" the first line ends at 2, start moves to 3,
    // and the open rest is left for a later read.
    if (end == std::string::npos) {
      break;  // a line still being written
    }
    // A line that fails to parse or is not an object is dropped alone; the lines after it are
    // still read.
    if (auto value = ParseJson(std::string_view(text).substr(start, end - start))) {
      if (auto request = FromJson(*value)) {
        out.push_back(std::move(*request));
      }
    }
    start = end + 1;
  }
  return out;
}

}  // namespace test_support

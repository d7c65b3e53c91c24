// Checks the body of an install-end report: status, any whole number of seconds, the system,
// the error text (unencoded) and the language.
#pragma once

#include <cctype>
#include <string>

inline bool IsEndReport(const std::string& body, int status, const std::string& error) {
  const std::string head = "status=" + std::to_string(status) + "&tm=";
  const std::string tail = "&system=win&error=" + error + "&lang=it";
  if (body.size() <= head.size() + tail.size() || body.compare(0, head.size(), head) != 0 ||
      body.compare(body.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  for (std::size_t i = head.size(); i < body.size() - tail.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(body[i]))) {
      return false;
    }
  }
  return true;
}

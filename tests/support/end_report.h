// Checks the body of an install-end report: status, the elapsed whole seconds against the time
// the test saw pass, the system, the error text (unencoded) and the language.
#pragma once

#include <chrono>
#include <cmath>
#include <string>

// The whole seconds an install-end report may carry.
struct ElapsedSeconds {
  long min = 0;
  long max = 0;
};

// Times a run from its construction. The run counts whole calendar seconds between two moments
// inside the timed span: never more than the span rounded up, and never less than a time it must
// have waited (each full second waited shows, whatever the fractions).
class RunTimer {
 public:
  RunTimer() : start_(std::chrono::steady_clock::now()) {}
  // The seconds an end report made within the span so far may carry, when the run waited at
  // least `waited` whole seconds between its start and its end.
  ElapsedSeconds Range(long waited = 0) const {
    const std::chrono::duration<double> span = std::chrono::steady_clock::now() - start_;
    return {waited, static_cast<long>(std::ceil(span.count()))};
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

inline bool IsEndReport(const std::string& body, int status, const std::string& error,
                        ElapsedSeconds seconds) {
  const std::string head = "status=" + std::to_string(status) + "&tm=";
  const std::string tail = "&system=win&error=" + error + "&lang=it";
  if (body.size() <= head.size() + tail.size() || body.compare(0, head.size(), head) != 0 ||
      body.compare(body.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  const std::string digits = body.substr(head.size(), body.size() - head.size() - tail.size());
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const long tm = std::stol(digits);
  return tm >= seconds.min && tm <= seconds.max;
}

// One exchange with a maker's service: a form-style POST answered by a short JSON-like object
// whose "code" field tells the outcome.
#pragma once

#include <string>

struct ServiceAnswer {
  bool succeeded = false;  // the answer's code was exactly "0"
  std::string text;        // the answer's body; empty when nothing arrived
};

// Posts `body` to `url` (10-second connect and transfer limit, no extra headers) and reads the
// code field. A failed transfer is an answer without the expected field: succeeded is false.
ServiceAnswer ExchangeWithService(const std::string& url, const std::string& body);

// One answer of the loopback maker services, built with chained setters, e.g.
//   Rule().Status(200).Body("{\"code\":0,}"), Rule().BodyFile(path).DropAfter(1000), Rule().Stall()
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test_support {

class Rule {
 public:
  // HTTP status code; default 200 (302 with Redirect).
  Rule& Status(int code);
  // Body bytes (any bytes). "${http}", "${https}", "${https_wrong_host}" and "${https_untrusted}"
  // in a printable-ASCII body are replaced by the listeners' ports.
  Rule& Body(std::string bytes);
  // Streams this file as the body.
  Rule& BodyFile(std::string path);
  // An extra response header (sent in this order; the ${...} ports are replaced in the value).
  Rule& Header(std::string name, std::string value);
  // No Content-Length: the body ends when the server closes the connection.
  Rule& NoContentLength();
  // Location header (ports replaced); status 302 unless Status() says otherwise.
  Rule& Redirect(std::string location);
  // Reads the request, then never answers until the client leaves or the server stops.
  Rule& Stall();
  // Announces the full Content-Length, sends only this many body bytes, then closes.
  Rule& DropAfter(long long bytes);
  // Sends the body in pieces of chunk bytes with delay_ms between them.
  Rule& Slow(int chunk, int delay_ms);
  // Before the body byte at each offset (ascending) the answer waits until that hold is released
  // (MakerServices::Release(release, i) for the i-th hold, counted from 1): a test sees the
  // client mid-body as long as it needs, however fast the machine is.
  Rule& Hold(const std::vector<long long>& at, std::string release);
  // Closes the connection after this answer (Connection: close).
  Rule& Close();
  // Waits this long before answering.
  Rule& Wait(int delay_ms);
  // false: byte ranges are ignored and the whole body comes with 200 (a server without range
  // support). By default a Range request is answered 206 when its If-Range matches.
  Rule& Ranges(bool served);
  // What identifies the body's version: "etag" (default), "last_modified", "both", "none", or
  // "changing" (a new ETag on every answer).
  Rule& Validator(std::string kind);

  // The rule as a JSON object of the services' config format.
  std::string ToJson() const;

 private:
  // Members already rendered as JSON, in the order set ("name": value).
  void Set(const std::string& name, std::string json);
  // A rule has one body source; setting one replaces the other.
  void ClearBody();

  std::vector<std::pair<std::string, std::string>> members_;
  std::vector<std::pair<std::string, std::string>> headers_;
};

}  // namespace test_support

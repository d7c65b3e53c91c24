// Runs tools/maker-services (the loopback stand-in for the maker's version, statistics and
// download servers) for one test: start, per-path answers, the recorded requests, stop.
//
//   MakerServices services;
//   ASSERT_TRUE(services.Start()) << services.Error();
//   services.Configure("/getversion", {Rule().Status(500), Rule().Body("{\"code\":0,}")});
//   ... client calls services.Url(Listener::kHttp, "/getversion") ...
//   EXPECT_EQ(services.Requests("/getversion").size(), 2u);
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/recorded_request.h"
#include "tests/support/rule.h"
#include "tests/support/temp_dir.h"

namespace test_support {

enum class Listener {
  kHttp,            // plain HTTP
  kHttps,           // TLS, certificate for localhost and 127.0.0.1 from the test CA
  kHttpsWrongHost,  // TLS, certificate from the test CA for wrong-host.example only
  kHttpsUntrusted,  // TLS, self-signed certificate for localhost and 127.0.0.1
  // TLS, certificate from the test CA for localhost and 127.0.0.1 whose revocation list is said
  // to be where nothing listens
  kHttpsRevocationOffline,
};

class MakerServices {
 public:
  // pki_folder: where the test CA and server certificates live (made on first use); empty means
  // the build's shared folder, made once for all tests.
  explicit MakerServices(std::string pki_folder = {});
  ~MakerServices();  // stops the services
  MakerServices(const MakerServices&) = delete;
  MakerServices& operator=(const MakerServices&) = delete;

  // Makes the next Start() listen on these ports for kHttp and kHttps (0: a free port), for
  // programs built with fixed endpoints. Start() waits a few seconds for a port still held by
  // services that are ending, then fails.
  void UsePorts(int http_port, int https_port);

  // Starts the services on free loopback ports (or those of UsePorts) and waits until every
  // listener accepts. False when they could not start (Error() says why, with the services' own
  // messages).
  bool Start();
  // Stops the services and reaps the process; does nothing when they are not running.
  void Stop();
  bool Running() const { return pid_ > 0; }
  const std::string& Error() const { return error_; }

  // The listener's port; 0 when not running.
  int Port(Listener listener) const;
  // "127.0.0.1:PORT", the host form of the build's endpoint settings.
  std::string HostPort(Listener listener) const;
  // "http://127.0.0.1:PORT" + path (https for the TLS listeners); path should start with "/".
  std::string Url(Listener listener, std::string_view path = "/") const;
  // The test CA's certificate (PEM): trusting it makes kHttps verify.
  const std::string& CaBundlePath() const { return ca_path_; }
  // Its text, as a program carries it built in; empty when it cannot be read.
  std::string CaBundlePem() const;
  // A folder of this instance for the test's own files (body files, downloads); removed with it.
  const std::string& Folder() const { return dir_.path(); }

  // Sets how one path (exact, query ignored; "*" for every other path) is answered: one rule for
  // every request, or a sequence played one per request whose last rule repeats. Any change
  // restarts every sequence. Works before Start() too. False when the config cannot be written.
  bool Configure(const std::string& path, const Rule& rule);
  bool Configure(const std::string& path, const std::vector<Rule>& sequence);
  // The same with a rule object or list in the services' config JSON (see their README). False
  // when the text is not JSON. Rules that the services reject make them answer 500 with the reason.
  bool ConfigureJson(const std::string& path, const std::string& rules_json);
  // Forgets every rule: all paths answer 404. Releases made so far are forgotten too.
  bool ClearRules();
  // Lets an answer held by Rule::Hold(..., release) go on past its number-th hold (from 1); works
  // before the answer reaches the hold too. False when it cannot be signalled.
  bool Release(const std::string& release, int number);

  // Every request received so far, oldest first. A request is recorded before it is answered, so
  // a client that has its answer (or an error after the request was sent) finds it here.
  std::vector<RecordedRequest> Requests() const;
  // Only the requests for this path (query ignored).
  std::vector<RecordedRequest> Requests(std::string_view path) const;
  // Waits until at least count requests for path (query ignored; "" for any path) are recorded
  // or limit_ms passes; returns those requests (fewer than count when the time ran out). For
  // clients that run elsewhere, such as a program under test in another process.
  std::vector<RecordedRequest> WaitForRequests(std::string_view path, size_t count,
                                               int limit_ms = 10000) const;
  // Forgets the requests recorded so far.
  void ClearRequests();

 private:
  bool WriteConfig();
  bool ReadReady();
  // A file of the services (config, record, ready file) by its name.
  std::string ServicesFile(std::string_view name) const;
  // A path the services reported, as this program names it.
  std::string ServicesPath(const std::string& path) const;
  bool Fail(std::string message);
  std::string LogTail() const;

  TempDir dir_;
  std::string pki_folder_;
  std::string files_;                         // the folder of the services' own files
  std::map<std::string, std::string> rules_;  // path -> rule JSON
  std::vector<std::string> releases_;         // the release files made, removed with the rules
  int http_port_ = 0;
  int https_port_ = 0;
  int pid_ = -1;  // the services' process id on Linux; -1 where they are attached to
  std::map<Listener, int> ports_;
  std::string ca_path_;
  std::string error_;
};

}  // namespace test_support

// The answer shapes a rule can ask for, over plain HTTP and over TLS, seen by libcurl.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

#include "tests/support/file_bytes.h"
#include "tests/support/maker_services.h"
#include "tests/support/tests/curl_fetch.h"

namespace test_support {
namespace {

// Checks what a libcurl client receives for each answer shape a Rule can describe. A table of
// simple answers runs over plain HTTP and over TLS, with services of its own for each run; the
// fixture tests cover what needs large files, several requests or a second thread, such as holds,
// redirects, kept connections and ranges. The order is the same throughout: start the services,
// configure a path, build the URL from the running listener's port, then fetch. TLS fetches also
// need the services' CA bundle, or verification fails.
constexpr const char* kTen = "0123456789";

struct AnswerCase {
  const char* name;
  Rule rule;
  // The result over plain HTTP; the test accepts a second code for cut bodies over TLS.
  CURLcode expected_code;
  long expected_status;
  // May hold "${http}", which the test swaps for the real port, as that is known only once the
  // services run.
  std::string expected_body;
  const char* header_present;  // a response header line that must be there (nullptr: none)
  const char* header_absent;   // a response header name that must not be there (nullptr: none)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnswerCase.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

// The two drop rows still announce ten bytes, so libcurl can tell that the body is short:
// DropAfter(4) delivers "0123" and CURLE_PARTIAL_FILE. Without a Content-Length only the end of
// the connection marks the end of the body, which is why that row expects "Connection: close" and
// still succeeds.
std::vector<AnswerCase> AnswerCases() {
  return {
      {"PlainBody", Rule().Body(kTen), CURLE_OK, 200, kTen, "Content-Length: 10", nullptr},
      {"StatusAndHeader", Rule().Status(418).Body("x").Header("X-Kind", "teapot"), CURLE_OK, 418,
       "x", "X-Kind: teapot", nullptr},
      {"EmptyBody", Rule().Status(200), CURLE_OK, 200, "", "Content-Length: 0", nullptr},
      {"NoContentLength", Rule().Body(kTen).NoContentLength(), CURLE_OK, 200, kTen,
       "Connection: close", "Content-Length"},
      {"DropAfter", Rule().Body(kTen).DropAfter(4), CURLE_PARTIAL_FILE, 200, "0123",
       "Content-Length: 10", nullptr},
      {"DropAfterNothing", Rule().Body(kTen).DropAfter(0), CURLE_PARTIAL_FILE, 200, "",
       "Content-Length: 10", nullptr},
      {"Slow", Rule().Body(kTen).Slow(3, 5), CURLE_OK, 200, kTen, "Content-Length: 10", nullptr},
      {"PortsInBody", Rule().Body("port ${http}"), CURLE_OK, 200, "port ${http}", nullptr, nullptr},
      {"Close", Rule().Body(kTen).Close(), CURLE_OK, 200, kTen, "Connection: close", nullptr},
      {"Wait", Rule().Body(kTen).Wait(20), CURLE_OK, 200, kTen, nullptr, nullptr},
  };
}

// The bool picks the listener: true for TLS. Ten rows times two listeners make twenty tests.
class MakerServicesAnswerTest : public ::testing::TestWithParam<std::tuple<AnswerCase, bool>> {};

TEST_P(MakerServicesAnswerTest, ClientSeesTheAnswer) {
  const auto& [c, tls] = GetParam();
  MakerServices services;
  ASSERT_TRUE(services.Start()) << services.Error();
  ASSERT_TRUE(services.Configure("/answer", c.rule));
  FetchOptions options;
  // Set for both listeners; a plain HTTP transfer makes no use of it.
  options.ca_file = services.CaBundlePath();
  Listener listener = tls ? Listener::kHttps : Listener::kHttp;
  FetchResult r = Fetch(services.Url(listener, "/answer"), options);

  // Over TLS a cut connection may surface as a receive error rather than a short body.
  if (tls && c.expected_code == CURLE_PARTIAL_FILE) {
    EXPECT_TRUE(r.code == CURLE_PARTIAL_FILE || r.code == CURLE_RECV_ERROR)
        << curl_easy_strerror(r.code);
  } else {
    EXPECT_EQ(r.code, c.expected_code) << curl_easy_strerror(r.code);
  }
  // Holds for cut answers too, since the status line arrives before the body breaks off.
  EXPECT_EQ(r.status, c.expected_status);
  std::string body = c.expected_body;
  if (body.find("${http}") != std::string::npos) {
    // 7 is the length of "${http}". The plain listener's port is expected even when the answer
    // came over TLS.
    body.replace(body.find("${http}"), 7, std::to_string(services.Port(Listener::kHttp)));
  }
  EXPECT_EQ(r.body, body);
  if (c.header_present != nullptr) {
    EXPECT_NE(r.headers.find(c.header_present), std::string::npos) << r.headers;
  }
  if (c.header_absent != nullptr) {
    EXPECT_EQ(r.headers.find(c.header_absent), std::string::npos) << r.headers;
  }
  // A cut answer must not have led to a second, silent attempt.
  EXPECT_EQ(services.Requests("/answer").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MakerServicesAnswerTest,
    ::testing::Combine(::testing::ValuesIn(AnswerCases()), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<AnswerCase, bool>>& param_info) {
      // GoogleTest wants unique names of letters, digits and underscores; a row gives, for
      // example, "DropAfterOverTls".
      return std::string(std::get<0>(param_info.param).name) +
             (std::get<1>(param_info.param) ? "OverTls" : "OverHttp");
    });

// Every test gets a new fixture object and so new services: no rule, record or release carries
// over from one test to another.
class MakerServicesRuleTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can count on running
  // services.
  void SetUp() override { ASSERT_TRUE(services_.Start()) << services_.Error(); }

  MakerServices services_;
};

TEST_F(MakerServicesRuleTest, BodyFileIsStreamedWhole) {
  std::string bytes;
  // 3145745 bytes: an odd size, so sending in blocks of any even size ends with a partial block.
  for (int i = 0; i < (3 << 20) + 17; ++i) {
    // Unsigned arithmetic matters: the product outgrows 32 bits, which would be undefined for int
    // but simply wraps here. Index 1 gives 7919 >> 3 = 989, stored as the byte 0xdd.
    bytes += static_cast<char>((static_cast<unsigned>(i) * 7919u) >> 3);
  }
  std::string path = services_.Folder() + "/package.bin";
  ASSERT_TRUE(WriteFile(path, bytes));
  ASSERT_TRUE(services_.Configure("/pkg", Rule().BodyFile(path)));
  FetchOptions options;
  options.ca_file = services_.CaBundlePath();
  for (Listener listener : {Listener::kHttp, Listener::kHttps}) {
    FetchResult r = Fetch(services_.Url(listener, "/pkg"), options);
    EXPECT_EQ(r.code, CURLE_OK) << curl_easy_strerror(r.code);
    // A plain truth check, so that a mismatch reports the size and does not print megabytes.
    EXPECT_TRUE(r.body == bytes) << "received " << r.body.size() << " bytes";
    EXPECT_NE(r.headers.find("Content-Length: " + std::to_string(bytes.size())), std::string::npos);
  }
}

TEST_F(MakerServicesRuleTest, StalledAnswerEndsInTheClientsTimeout) {
  ASSERT_TRUE(services_.Configure("/stall", Rule().Stall()));
  FetchOptions options;
  options.timeout_ms = 1000;
  FetchResult r = Fetch(services_.Url(Listener::kHttp, "/stall"), options);
  EXPECT_EQ(r.code, CURLE_OPERATION_TIMEDOUT);
  // No status line ever came, so libcurl has no response code to report.
  EXPECT_EQ(r.status, 0);
  // Recorded although never answered.
  EXPECT_EQ(services_.Requests("/stall").size(), 1u);
}

// Hold offsets count body bytes: with {4, 7} the body pauses after four bytes until hold 1 is
// released and after seven until hold 2 is. One release therefore yields "0123456". Four of the
// six transfers run into the timeout, so this test takes about eight seconds.
TEST_F(MakerServicesRuleTest, HeldBodyStopsAtTheFirstUnreleasedHold) {
  // The client gives up after two seconds; what it has by then is where the body stopped.
  struct Case {
    const char* what;
    int released;  // holds released before the request
    const char* received;
    CURLcode code;
  };
  const Case cases[] = {
      {"nothing released", 0, "0123", CURLE_OPERATION_TIMEDOUT},
      {"the first released", 1, "0123456", CURLE_OPERATION_TIMEDOUT},
      {"both released", 2, kTen, CURLE_OK},
  };
  FetchOptions options;
  options.timeout_ms = 2000;
  options.ca_file = services_.CaBundlePath();
  int row = 0;
  for (const Case& c : cases) {
    for (Listener listener : {Listener::kHttp, Listener::kHttps}) {
      SCOPED_TRACE(testing::Message() << c.what << (listener == Listener::kHttps ? " (tls)" : ""));
      // A new name for each pass, row-1 to row-6, keeps releases made for one pass from opening
      // the holds of the next.
      const std::string release = "row-" + std::to_string(++row);
      ASSERT_TRUE(services_.Configure("/held", Rule().Body(kTen).Hold({4, 7}, release)));
      // Holds are numbered from 1. They are released before the request because Fetch blocks this
      // thread until the transfer ends.
      for (int i = 1; i <= c.released; ++i) {
        ASSERT_TRUE(services_.Release(release, i));
      }
      FetchResult r = Fetch(services_.Url(listener, "/held"), options);
      EXPECT_EQ(r.code, c.code) << curl_easy_strerror(r.code);
      EXPECT_EQ(r.body, c.received);
    }
  }
}

TEST_F(MakerServicesRuleTest, ReleasedHoldLetsAWaitingAnswerGoOn) {
  // A hold at offset 0 keeps back the whole body.
  ASSERT_TRUE(services_.Configure("/held", Rule().Body(kTen).Hold({0}, "late")));
  std::thread release([&] {
    // Waiting for the record makes sure that the request has arrived before its hold is released;
    // the main thread is then inside Fetch.
    services_.WaitForRequests("/held", 1);
    services_.Release("late", 1);
  });
  FetchResult r = Fetch(services_.Url(Listener::kHttp, "/held"));
  // Joined before the checks, so the thread has ended whatever they find.
  release.join();
  EXPECT_EQ(r.code, CURLE_OK) << curl_easy_strerror(r.code);
  EXPECT_EQ(r.body, kTen);
}

TEST_F(MakerServicesRuleTest, RedirectIsFollowedWithinAndAcrossListeners) {
  // Without a status of its own a redirect answers 302; the rule below shows that a status set
  // explicitly is kept.
  ASSERT_TRUE(services_.Configure("/moved", Rule().Redirect("/target")));
  ASSERT_TRUE(services_.Configure(
      "/elsewhere", Rule().Status(301).Redirect("https://127.0.0.1:${https}/target")));
  ASSERT_TRUE(services_.Configure("/target", Rule().Body("arrived")));
  FetchOptions options;
  options.follow = true;
  options.ca_file = services_.CaBundlePath();

  FetchResult same = Fetch(services_.Url(Listener::kHttp, "/moved"), options);
  EXPECT_EQ(same.code, CURLE_OK);
  EXPECT_EQ(same.body, "arrived");
  // The header text gathers the blocks of all hops, so the first answer's status line is still
  // there although status holds the last one.
  EXPECT_NE(same.headers.find("HTTP/1.1 302"), std::string::npos);

  FetchResult across = Fetch(services_.Url(Listener::kHttp, "/elsewhere"), options);
  EXPECT_EQ(across.code, CURLE_OK);
  EXPECT_EQ(across.body, "arrived");
  EXPECT_NE(across.headers.find("HTTP/1.1 301"), std::string::npos);

  // One entry for each followed redirect, in the order of the two fetches above.
  auto targets = services_.Requests("/target");
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].listener, "http");
  EXPECT_EQ(targets[1].listener, "https");
}

TEST_F(MakerServicesRuleTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  ASSERT_TRUE(services_.Configure("*", Rule().Body("same")));
  // FetchAll is needed here: Fetch makes a new handle per call and would connect each time.
  auto results =
      FetchAll({services_.Url(Listener::kHttp, "/1"), services_.Url(Listener::kHttp, "/2"),
                services_.Url(Listener::kHttp, "/3")});
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].connects, 1);
  for (const auto& r : results) {
    EXPECT_EQ(r.code, CURLE_OK);
    EXPECT_EQ(r.body, "same");
  }
  EXPECT_EQ(results[1].connects, 0);
  EXPECT_EQ(results[2].connects, 0);
}

// The value of a response header in a raw header block; empty when absent.
std::string HeaderValue(const std::string& headers, const std::string& name) {
  // The leading newline ties the name to the start of a line, so it cannot match inside another
  // header's name or value. The match is case-sensitive.
  const std::string key = "\n" + name + ": ";
  const std::size_t at = ("\n" + headers).find(key);
  if (at == std::string::npos) {
    return "";
  }
  // The search ran on text with one extra character in front, hence the minus 1. For "ETag: x\r\n"
  // the key has 7 characters and at is 0, so begin is 6, the index of "x".
  const std::size_t begin = at + key.size() - 1;
  return headers.substr(begin, headers.find('\r', begin) - begin);
}

// Each row makes two requests under one rule: a plain one to learn the validator, then the one
// with the row's headers. A range is served with 206 only if there is no If-Range or it still
// matches; otherwise the whole body comes with 200.
TEST_F(MakerServicesRuleTest, RangesAreServedWhenTheValidatorStillMatches) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) {
    bytes += static_cast<char>((static_cast<unsigned>(i) * 2654435761u) >> 24);
  }
  const std::string path = services_.Folder() + "/body.bin";
  ASSERT_TRUE(WriteFile(path, bytes));
  struct Case {
    const char* what;
    Rule rule;
    // The request's headers; "{first}" stands for the validator of a first, plain answer.
    std::vector<std::string> headers;
    const char* validatorHeader;  // which validator the first answer's is
    long status;
    std::string body;
    const char* contentRange;
  };
  // Offsets start at 0 and both ends are included: 2-4 is three bytes, and 100000 is the first
  // offset past the end, hence 416. With the "changing" validator the value learned first is
  // already out of date for the second request. DropAfter counts within the range sent, so that
  // row gets bytes 50000 to 50009.
  const Case cases[] = {
      {"open range",
       Rule().BodyFile(path),
       {"Range: bytes=1000-"},
       "ETag",
       206,
       bytes.substr(1000),
       "bytes 1000-99999/100000"},
      {"closed range of an inline body",
       Rule().Body("0123456789"),
       {"Range: bytes=2-4"},
       "ETag",
       206,
       "234",
       "bytes 2-4/10"},
      {"If-Range with the ETag",
       Rule().BodyFile(path),
       {"Range: bytes=99990-", "If-Range: {first}"},
       "ETag",
       206,
       bytes.substr(99990),
       "bytes 99990-99999/100000"},
      {"If-Range with the date",
       Rule().BodyFile(path).Validator("last_modified"),
       {"Range: bytes=5-", "If-Range: {first}"},
       "Last-Modified",
       206,
       bytes.substr(5),
       "bytes 5-99999/100000"},
      {"If-Range with another ETag",
       Rule().BodyFile(path),
       {"Range: bytes=5-", "If-Range: \"other\""},
       "ETag",
       200,
       bytes,
       ""},
      {"changing validator",
       Rule().BodyFile(path).Validator("changing"),
       {"Range: bytes=5-", "If-Range: {first}"},
       "ETag",
       200,
       bytes,
       ""},
      {"ranges ignored",
       Rule().BodyFile(path).Ranges(false),
       {"Range: bytes=5-"},
       "ETag",
       200,
       bytes,
       ""},
      {"past the end",
       Rule().BodyFile(path),
       {"Range: bytes=100000-"},
       "ETag",
       416,
       "",
       "bytes */100000"},
      {"dropped within the range",
       Rule().BodyFile(path).DropAfter(10),
       {"Range: bytes=50000-"},
       "ETag",
       206,
       bytes.substr(50000, 10),
       "bytes 50000-99999/100000"},
  };
  FetchOptions plain;
  plain.ca_file = services_.CaBundlePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(services_.Configure("/part", c.rule));
    const std::string validator = HeaderValue(
        Fetch(services_.Url(Listener::kHttps, "/part"), plain).headers, c.validatorHeader);
    // Stops here if the header is missing, since an empty validator would make the If-Range rows
    // meaningless.
    ASSERT_FALSE(validator.empty());
    FetchOptions options = plain;
    for (std::string header : c.headers) {
      const std::size_t at = header.find("{first}");
      // Rows without the placeholder send their header as written; 7 is the length of "{first}".
      if (at != std::string::npos) {
        header.replace(at, 7, validator);
      }
      options.headers.push_back(header);
    }
    const FetchResult r = Fetch(services_.Url(Listener::kHttps, "/part"), options);
    // The transfer code is left unchecked, because the dropped row ends in an error by design.
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.body == c.body) << r.body.size() << " bytes";
    // HeaderValue gives "" for a missing header, so an empty expectation means that no
    // Content-Range may be sent.
    EXPECT_EQ(HeaderValue(r.headers, "Content-Range"), c.contentRange);
  }
}

// The rule names only the file's path; the services put the file's SHA-256 in place of the
// placeholder as lowercase hex. The expected value is the well-known digest of "abc".
TEST_F(MakerServicesRuleTest, BodyNamesTheDigestOfAFile) {
  const std::string path = services_.Folder() + "/package.zip";
  ASSERT_TRUE(WriteFile(path, "abc"));
  ASSERT_TRUE(services_.Configure(
      "/getversion", Rule().Body("{\"code\":0,\"sha256\":\"${sha256:" + path + "}\"}")));
  const FetchResult r = Fetch(services_.Url(Listener::kHttp, "/getversion"));
  EXPECT_EQ(r.body,
            "{\"code\":0,\"sha256\":"
            "\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\"}");
}

}  // namespace
}  // namespace test_support

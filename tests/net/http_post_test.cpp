// HttpClient::Post against the loopback maker services: method choice, body, header lists, the
// fixed response buffer, time limits and certificates.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "net/http_client.h"
#include "tests/support/services_fixture.h"

namespace {

class PostTest : public ServicesFixture {
 protected:
  // A request to `path` on the plain listener with the given method and body.
  HttpRequest Request(const std::string& method, const std::string& path) {
    HttpRequest request;
    request.method = method;
    request.url = Services().Url(Listener::kHttp, path);
    request.response = &response_;
    request.body = kBody;
    request.bodyLength = 11;  // "a=1&b=two&c" without the rest
    request.timeoutSeconds = 10;
    return request;
  }

  static constexpr char kBody[] = "a=1&b=two&c=[x y]";
  ResponseBuffer response_;
};

TEST_F(PostTest, OnlyPostInUpperOrLowerCaseSendsTheBody) {
  ASSERT_TRUE(Services().Configure("/echo", Rule().Body("{\"code\":0,}")));
  struct Case {
    const char* method;
    bool post;
  };
  for (const Case& c :
       {Case{"POST", true}, Case{"post", true}, Case{"Post", false}, Case{"pOST", false},
        Case{"GET", false}, Case{"PUT", false}, Case{"", false}}) {
    SCOPED_TRACE(c.method);
    Services().ClearRequests();
    response_.Release();
    EXPECT_EQ(HttpClient::Post(Request(c.method, "/echo")), 0);
    EXPECT_EQ(response_.Text(), "{\"code\":0,}");
    const auto requests = Services().Requests("/echo");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, c.post ? "POST" : "GET");
    EXPECT_EQ(requests[0].body, c.post ? "a=1&b=two&c" : "");
    if (c.post) {
      EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    }
    EXPECT_EQ(requests[0].HeaderCount("User-Agent"), 0);
  }
}

TEST_F(PostTest, EmptyHeaderEntriesAreSkipped) {
  ASSERT_TRUE(Services().Configure("/h", Rule().Body("ok")));
  struct Case {
    std::vector<std::string> headers;
    int extraCount;
  };
  const Case cases[] = {
      {{"", "X-Tessaron: yes"}, 1},
      {{"X-Tessaron: one", "", "X-Tessaron: two"}, 2},
      {{}, 0},
      {{"", ""}, 0},
  };
  for (const Case& c : cases) {
    Services().ClearRequests();
    HttpRequest request = Request("POST", "/h");
    request.headers = c.headers;
    EXPECT_EQ(HttpClient::Post(std::move(request)), 0);
    const auto requests = Services().Requests("/h");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].HeaderCount("X-Tessaron"), c.extraCount);
  }
}

TEST_F(PostTest, ResponseBufferKeepsAtMostOneHundredKiB) {
  struct Case {
    const char* what;
    std::size_t size;
    int chunk;  // the server's write size; 0: all at once
    int delayMs;
    std::int32_t stored;
  };
  const Case cases[] = {
      {"small", 5000, 0, 0, 5000},
      {"exactly the buffer", 102400, 0, 0, 102400},
      {"exactly the buffer in pieces", 102400, 10000, 1, 102400},
      {"one byte over in pieces", 102401, 10000, 1, -1},
      {"far over in pieces", 250000, 4096, 1, -1},
      // Pieces that do not divide the buffer, so a later, smaller piece would still fit after
      // one that did not: 11 x 9000 fit, the twelfth does not, the last 3000 would.
      {"a short last piece after one that did not fit", 111000, 9000, 20, -1},
      // The client reads at most 16 KiB at a time: after 90000, the halves of the fourth piece do
      // not fit, the last 10000 would.
      {"a short last piece after large ones", 130000, 30000, 20, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body(c.size, 'x');
    for (std::size_t i = 0; i < body.size(); ++i) {
      body[i] = static_cast<char>('a' + i % 26);
    }
    Rule rule = Rule().Body(body);
    if (c.chunk > 0) {
      rule.Slow(c.chunk, c.delayMs);
    }
    ASSERT_TRUE(Services().Configure("/big", rule));
    response_.Release();
    EXPECT_EQ(HttpClient::Post(Request("POST", "/big")), 0);
    EXPECT_EQ(response_.capacity, kResponseBufferSize);
    if (c.stored >= 0) {
      EXPECT_EQ(response_.length, c.stored);
      EXPECT_EQ(response_.Text(), body);
    } else {
      // Whatever is kept is an unbroken beginning of the body, never a text with a gap.
      EXPECT_LE(response_.length, kResponseBufferSize);
      EXPECT_TRUE(response_.truncated);
      const std::string kept = response_.Text();
      const auto differs = std::mismatch(kept.begin(), kept.end(), body.begin()).first;
      EXPECT_EQ(differs - kept.begin(), kept.end() - kept.begin())
          << "the kept text leaves the body here";
    }
  }
}

TEST_F(PostTest, StalledServerEndsWithATimeout) {
  ASSERT_TRUE(Services().Configure("/stall", Rule().Stall()));
  HttpRequest request = Request("POST", "/stall");
  request.timeoutSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(HttpClient::Post(std::move(request)), CURLE_OPERATION_TIMEDOUT);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(8));
  EXPECT_EQ(response_.length, 0);
}

TEST_F(PostTest, CertificateChoice) {
  ASSERT_TRUE(Services().Configure("/s", Rule().Body("secure")));
  struct Case {
    const char* what;
    Listener listener;
    bool extraCa;    // the program's extra bundle holds the test CA
    bool requestCa;  // the request names the test CA itself
    int result;
  };
  const Case cases[] = {
      {"extra bundle", Listener::kHttps, true, false, CURLE_OK},
      {"request's bundle", Listener::kHttps, false, true, CURLE_OK},
      {"system store only", Listener::kHttps, false, false, CURLE_PEER_FAILED_VERIFICATION},
      {"wrong host", Listener::kHttpsWrongHost, true, false, CURLE_PEER_FAILED_VERIFICATION},
      {"self-signed", Listener::kHttpsUntrusted, true, true, CURLE_PEER_FAILED_VERIFICATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.extraCa && !c.requestCa && test_support::UnderWine()) {
      continue;  // Wine's Schannel accepts any certificate without a CA file
    }
    Endpoints().extraCaPem = c.extraCa ? Services().CaBundlePem() : "";
    response_.Release();
    HttpRequest request = Request("POST", "/s");
    request.url = Services().Url(c.listener, "/s");
    request.caFile = c.requestCa ? Services().CaBundlePath() : "";
    EXPECT_EQ(HttpClient::Post(std::move(request)), c.result);
    EXPECT_EQ(response_.Text(), c.result == CURLE_OK ? "secure" : "");
  }
}

TEST_F(PostTest, CookieFileIsSent) {
  const std::string cookies = Services().Folder() + "/cookies.txt";
  const std::string hostPort = Services().HostPort(Listener::kHttp);
  {
    std::ofstream out(cookies);
    out << hostPort.substr(0, hostPort.find(':')) << "\tFALSE\t/\tFALSE\t0\tsession\tabc123\n";
  }
  ASSERT_TRUE(Services().Configure("/c", Rule().Body("ok")));
  HttpRequest request = Request("GET", "/c");
  request.cookieFile = cookies;
  EXPECT_EQ(HttpClient::Post(std::move(request)), 0);
  const auto requests = Services().Requests("/c");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Cookie"), "session=abc123");
}

// Port 1 (tcpmux) has no listener on a test machine.
TEST_F(PostTest, FailedTransferReturnsTheLibraryCode) {
  HttpRequest request = Request("POST", "/x");
  request.url = "http://127.0.0.1:1/x";
  EXPECT_EQ(HttpClient::Post(std::move(request)), CURLE_COULDNT_CONNECT);
  EXPECT_EQ(response_.length, 0);
}

}  // namespace

// The loopback maker services over plain HTTP: recording, rules, sequences and broken answers.
#include "tests/support/maker_services.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/tests/curl_fetch.h"

namespace test_support {
namespace {

// Checks over plain HTTP what the services record about a request and which rule they choose to
// answer it. Each test gets freshly started services from the fixture, configures paths, fetches
// through Http() and compares the client's result with the recorded requests. Rules and records
// are separate state: ClearRules and ClearRequests each reset one of them, and Configure replaces
// the rule of its path.
class MakerServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(services_.Start()) << services_.Error(); }

  std::string Http(const std::string& path) const { return services_.Url(Listener::kHttp, path); }

  MakerServices services_;
};

TEST_F(MakerServicesTest, RecordsMethodPathHeadersAndBodyBeforeAnswering) {
  // Deliberately not valid JSON: a body is sent as given, byte for byte.
  ASSERT_TRUE(services_.Configure("/getversion", Rule().Body("{\"code\":0,}")));
  FetchOptions post;
  post.post_body = "en=en&myver=0.0.0&sysver=win";
  post.headers = {"X-First: one", "X-Second: two"};
  // The rule's path has no query, yet it answers this URL; the record below keeps the query.
  FetchResult r = Fetch(Http("/getversion?q=1"), post);
  ASSERT_EQ(r.code, CURLE_OK);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "{\"code\":0,}");

  auto requests = services_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const RecordedRequest& q = requests[0];
  EXPECT_EQ(q.listener, "http");
  EXPECT_EQ(q.method, "POST");
  EXPECT_EQ(q.path, "/getversion?q=1");
  EXPECT_EQ(q.version, "HTTP/1.1");
  EXPECT_EQ(q.body, "en=en&myver=0.0.0&sysver=win");
  // Lookup ignores case. The type is libcurl's default for a POST.
  EXPECT_EQ(q.Header("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(q.Header("Host"), services_.HostPort(Listener::kHttp));
  EXPECT_EQ(q.HeaderCount("X-First"), 1);
  EXPECT_FALSE(q.Header("X-Missing").has_value());
  // Headers keep the order in which they were sent.
  ASSERT_FALSE(q.headers.empty());
  EXPECT_EQ(q.headers.front().first, "Host");
  // If X-Second were missing, second would stay 0 and the comparison fail; X-First was counted
  // above.
  size_t first = 0;
  size_t second = 0;
  for (size_t i = 0; i < q.headers.size(); ++i) {
    first = q.headers[i].first == "X-First" ? i : first;
    second = q.headers[i].first == "X-Second" ? i : second;
  }
  EXPECT_LT(first, second);
}

// The 256 values include zero and bytes that are not valid UTF-8, so neither direction may treat a
// body as C text.
TEST_F(MakerServicesTest, BinaryBodiesAreRecordedAndSentExactly) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes += static_cast<char>(i);
  }
  ASSERT_TRUE(services_.Configure("/bytes", Rule().Body(bytes)));
  FetchOptions post;
  post.post_body = bytes;
  FetchResult r = Fetch(Http("/bytes"), post);
  ASSERT_EQ(r.code, CURLE_OK);
  EXPECT_EQ(r.body, bytes);
  auto requests = services_.Requests("/bytes");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, bytes);
}

TEST_F(MakerServicesTest, UnconfiguredPathsAnswer404UnlessADefaultRuleIsSet) {
  FetchResult missing = Fetch(Http("/nothing"));
  EXPECT_EQ(missing.code, CURLE_OK);
  EXPECT_EQ(missing.status, 404);

  ASSERT_TRUE(services_.Configure("*", Rule().Status(503).Body("busy")));
  FetchResult fallback = Fetch(Http("/nothing"));
  EXPECT_EQ(fallback.status, 503);
  EXPECT_EQ(fallback.body, "busy");

  ASSERT_TRUE(services_.ClearRules());
  // The "*" rule is gone as well, so the built-in 404 is back.
  EXPECT_EQ(Fetch(Http("/nothing")).status, 404);
}

// The differing queries do not split the sequence: all three requests count for "/v" and get 500,
// 200 and then 200 again.
TEST_F(MakerServicesTest, SequencePlaysOneRulePerRequestAndRepeatsTheLast) {
  ASSERT_TRUE(services_.Configure("/v", {Rule().Status(500).Body("fail"), Rule().Body("ok")}));
  std::vector<long> statuses;
  for (int i = 0; i < 3; ++i) {
    statuses.push_back(Fetch(Http("/v?attempt=" + std::to_string(i))).status);
  }
  EXPECT_EQ(statuses, (std::vector<long>{500, 200, 200}));
  EXPECT_EQ(services_.Requests("/v").size(), 3u);

  // Configuring again starts the sequence afresh.
  ASSERT_TRUE(services_.Configure("/v", {Rule().Status(500), Rule().Status(201)}));
  EXPECT_EQ(Fetch(Http("/v")).status, 500);
  EXPECT_EQ(Fetch(Http("/v")).status, 201);
}

TEST_F(MakerServicesTest, ClearRequestsForgetsEarlierRequests) {
  Fetch(Http("/a"));
  ASSERT_EQ(services_.Requests().size(), 1u);
  services_.ClearRequests();
  EXPECT_TRUE(services_.Requests().empty());
  Fetch(Http("/b"));
  auto requests = services_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/b");
}

// Errors surface at two points: text that is not JSON is refused by ConfigureJson itself, while an
// unknown key is accepted there and shows only in the answer to a request.
TEST_F(MakerServicesTest, RejectedRulesAnswer500WithTheReason) {
  EXPECT_FALSE(services_.ConfigureJson("/x", "{not json"));
  ASSERT_TRUE(services_.ConfigureJson("/x", R"({"status": 200, "no_such_key": 1})"));
  FetchResult r = Fetch(Http("/x"));
  EXPECT_EQ(r.status, 500);
  EXPECT_NE(r.body.find("no_such_key"), std::string::npos) << r.body;

  // Replaces the rejected rule; a JSON array is a sequence, played one rule per request.
  ASSERT_TRUE(services_.ConfigureJson("/x", R"([{"status": 201}, {"status": 202}])"));
  EXPECT_EQ(Fetch(Http("/x")).status, 201);
  EXPECT_EQ(Fetch(Http("/x")).status, 202);
}

}  // namespace
}  // namespace test_support

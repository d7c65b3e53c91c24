// HttpClient::DownloadFile against the loopback maker services over http and https: bodies with
// and without a length, progress, empty bodies, error statuses, connections that keep breaking,
// unwritable targets, redirects and certificate checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "net/http_client.h"
#include "platform/files.h"
#include "tests/net/download_fixture.h"

namespace {

// Downloads from local test services and checks three things together: the returned code, the file
// left on disk, and what the client did on the way. A test first configures rules for paths on the
// server, then calls DownloadFile with the fixed target, and finally reads the native file, the
// recorded progress and pauses, or the server's request log. Pattern makes bodies whose bytes
// depend on their position, so lost or reordered parts show up in the comparison. Tests that loop
// over cases must reset whatever an earlier row left behind.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  }
  return bytes;
}

// The client gets the Windows path, while the checks open the native file behind it, so they do
// not depend on the client's own file layer.
class DownloadTest : public DownloadFixture {
 protected:
  // The download target, as a Windows path and as the native file behind it.
  static constexpr char kTarget[] = "C:\\Users\\Public\\package.zip";
  std::string NativeTarget() const { return OnDriveC("Users/Public/package.zip"); }

  // No value means the file is missing or cannot be opened, which differs from an empty string for
  // a file without content.
  std::optional<std::string> Downloaded() const {
    std::ifstream in(NativeTarget(), std::ios::binary);
    if (!in) {
      return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

TEST_F(DownloadTest, BodyArrivesWithProgressOnlyWhenTheLengthIsKnown) {
  const std::string body = Pattern(300000);
  struct Case {
    Listener listener;
    bool withLength;
  };
  // With a length the body stops at each fifth until the client has reported a new percentage,
  // so the client sees it arrive in parts however fast or busy the machine is.
  std::string release;
  std::set<int> seen;
  // This replaces the fixture's callback, so it has to record progress_ itself. Only a value not
  // seen before calls Release, with the number of distinct values so far: 1 for the first, 2 for
  // the second. It captures locals by reference, and TearDown removes it after the test.
  Install::Instance().progressCallback = [&](int value, const std::string&) {
    progress_.push_back(value);
    if (seen.insert(value).second) {
      Services().Release(release, static_cast<int>(seen.size()));
    }
  };
  int row = 0;
  for (const Case& c : {Case{Listener::kHttp, true}, Case{Listener::kHttps, true},
                        Case{Listener::kHttp, false}, Case{Listener::kHttps, false}}) {
    SCOPED_TRACE(testing::Message()
                 << "https=" << (c.listener == Listener::kHttps) << " length=" << c.withLength);
    if (c.listener == Listener::kHttps && !c.withLength && test_support::UnderWine()) {
      continue;  // Wine's Schannel takes a TLS body that ends with the connection as cut off
    }
    progress_.clear();
    // Cleared along with progress_, since otherwise a percentage known from the previous row would
    // not count as new and would release nothing.
    seen.clear();
    // Each row that runs gets its own name, "progress-1", "progress-2" and so on, so releases from
    // one row are not mixed with the next. The callback sees the new name through its reference.
    release = "progress-" + std::to_string(++row);
    Rule rule = Rule().Body(body);
    if (c.withLength) {
      // The four stops are at 20, 40, 60 and 80 percent of the 300000 bytes.
      rule.Hold({60000, 120000, 180000, 240000}, release);
    } else {
      rule.NoContentLength().Slow(20000, 5);
    }
    ASSERT_TRUE(Services().Configure("/pkg.zip", rule));
    EXPECT_EQ(HttpClient::DownloadFile(Services().Url(c.listener, "/pkg.zip"), kTarget), 0);
    EXPECT_EQ(Downloaded(), body);
    if (c.withLength) {
      ASSERT_FALSE(progress_.empty());
      // is_sorted accepts repeated values, so the set below separately demands at least four
      // different ones.
      EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
      EXPECT_GE(progress_.front(), 5);
      // A finished download reports 85, not 100, as its last value.
      EXPECT_EQ(progress_.back(), 85);
      EXPECT_GT(std::set<int>(progress_.begin(), progress_.end()).size(), 3u)
          << testing::PrintToString(progress_);
    } else {
      EXPECT_TRUE(progress_.empty()) << "progress without a known total";
    }
  }
}

TEST_F(DownloadTest, EmptyBodyCreatesNoFileAndLeavesAnExistingOneAlone) {
  ASSERT_TRUE(Services().Configure("/empty", Rule().Body("")));
  // An empty body counts as success, although no file appears.
  EXPECT_EQ(HttpClient::DownloadFile(Services().Url(Listener::kHttps, "/empty"), kTarget), 0);
  EXPECT_FALSE(Downloaded().has_value());

  {
    // The block ends the lifetime of this object before the download uses the same path.
    platform::OutputFile existing = platform::OutputFile::Create(kTarget);
    ASSERT_EQ(existing.Write("old", 3), 3u);
  }
  EXPECT_EQ(HttpClient::DownloadFile(Services().Url(Listener::kHttps, "/empty"), kTarget), 0);
  // The old content shows that the target is not truncated before any data has arrived.
  EXPECT_EQ(Downloaded(), "old");
  EXPECT_TRUE(progress_.empty());
}

TEST_F(DownloadTest, ErrorStatusesFailAndLeaveNoFile) {
  // The error page has a body on purpose: a client that saved whatever it received would leave a
  // file here.
  const std::string page = "<html><body>Not here</body></html>";
  struct Case {
    const char* what;
    Rule rule;
  };
  const Case cases[] = {
      {"404 with a page", Rule().Status(404).Body(page)},
      {"500 without a body", Rule().Status(500)},
      {"503 with a page and no length", Rule().Status(503).Body(page).NoContentLength()},
      {"a redirect that leads to a 404", Rule().Redirect("/gone.zip")},
  };
  // The redirect row ends at this path, so it must exist before the loop starts.
  ASSERT_TRUE(Services().Configure("/gone.zip", Rule().Status(404).Body(page)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only progress_ is cleared; pauses_ keeps growing, so a pause in any row would also fail the
    // rows after it.
    progress_.clear();
    ASSERT_TRUE(Services().Configure("/missing.zip", c.rule));
    EXPECT_EQ(HttpClient::DownloadFile(Services().Url(Listener::kHttps, "/missing.zip"), kTarget),
              -1);
    EXPECT_FALSE(Downloaded().has_value());
    EXPECT_TRUE(progress_.empty()) << "an error page is no progress";
    EXPECT_TRUE(pauses_.empty()) << "an error status is not retried";
  }
}

TEST_F(DownloadTest, ConnectionThatKeepsBreakingLeavesNoFile) {
  const std::string body = Pattern(200000);
  // Each connection breaks long before the end: even if four tries added up, 4 x 30000 is 120000
  // of 200000 bytes.
  ASSERT_TRUE(Services().Configure("/cut.zip", Rule().Body(body).DropAfter(30000)));
  EXPECT_EQ(HttpClient::DownloadFile(Services().Url(Listener::kHttps, "/cut.zip"), kTarget), -1);
  EXPECT_FALSE(Downloaded().has_value()) << "the partial file never survives";
  EXPECT_EQ(Services().Requests("/cut.zip").size(), 4u) << "the first try and three more";
}

TEST_F(DownloadTest, UnwritableTargetFailsWithoutAFile) {
  ASSERT_TRUE(Services().Configure("/pkg.zip", Rule().Body("data")));
  // The server would deliver this body, so the missing folder is what makes the call fail.
  EXPECT_EQ(HttpClient::DownloadFile(Services().Url(Listener::kHttp, "/pkg.zip"),
                                     "C:\\No Such Folder\\package.zip"),
            -1);
  EXPECT_FALSE(platform::PathExists("C:\\No Such Folder\\package.zip"));
}

TEST_F(DownloadTest, RedirectsAreFollowed) {
  ASSERT_TRUE(Services().Configure("/old.zip", Rule().Redirect("/new.zip")));
  ASSERT_TRUE(Services().Configure("/new.zip", Rule().Status(301).Redirect("/final.zip")));
  ASSERT_TRUE(Services().Configure("/final.zip", Rule().Body("package")));
  EXPECT_EQ(HttpClient::DownloadFile(Services().Url(Listener::kHttps, "/old.zip"), kTarget), 0);
  EXPECT_EQ(Downloaded(), "package");
  // One request at the end of the chain shows that the body was fetched once, after two redirects.
  EXPECT_EQ(Services().Requests("/final.zip").size(), 1u);
}

TEST_F(DownloadTest, RefusedRedirects) {
  // From https to plain http the package would travel unprotected; an endless chain never ends.
  ASSERT_TRUE(Services().Configure("/plain.zip", Rule().Body("package")));
  ASSERT_TRUE(Services().Configure("/downgrade.zip",
                                   Rule().Redirect("http://127.0.0.1:${http}/plain.zip")));
  ASSERT_TRUE(Services().Configure("/loop.zip", Rule().Redirect("/loop.zip")));
  for (const char* path : {"/downgrade.zip", "/loop.zip"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(HttpClient::DownloadFile(Services().Url(Listener::kHttps, path), kTarget), -1);
    EXPECT_FALSE(Downloaded().has_value());
  }
  // An empty log proves that the downgrade was refused before anything was sent over plain http,
  // not merely reported as an error afterwards.
  EXPECT_TRUE(Services().Requests("/plain.zip").empty());
  // At most 21 requests: the first one and twenty followed redirects.
  EXPECT_LE(Services().Requests("/loop.zip").size(), 21u);
}

// A chain of redirects /hop<N> -> /hop<N-1> -> ... -> /hop1 -> /final.zip: starting at /hop<N>
// takes N redirects. Twenty are followed, a twenty-first is not.
TEST_F(DownloadTest, AtMostTwentyRedirectsAreFollowed) {
  for (int hop = 1; hop <= 21; ++hop) {
    // /hop3 leads to /hop2, then /hop1, then /final.zip, so the number in the path equals the
    // redirects still to come.
    const std::string next = hop == 1 ? "/final.zip" : "/hop" + std::to_string(hop - 1);
    ASSERT_TRUE(Services().Configure("/hop" + std::to_string(hop), Rule().Redirect(next)));
  }
  ASSERT_TRUE(Services().Configure("/final.zip", Rule().Body("package")));
  struct Case {
    int redirects;
    int result;
  };
  for (const Case& c : {Case{20, 0}, Case{21, -1}}) {
    SCOPED_TRACE(std::to_string(c.redirects) + " redirects");
    // The first row leaves the package on disk; without this the second row would find that file
    // and not the expected absence.
    platform::DeleteFile(kTarget);
    // The request counts below are per row, and both rows pass through the same hops.
    Services().ClearRequests();
    const std::string start = "/hop" + std::to_string(c.redirects);
    EXPECT_EQ(HttpClient::DownloadFile(Services().Url(Listener::kHttps, start), kTarget), c.result);
    EXPECT_EQ(Downloaded(), c.result == 0 ? std::optional<std::string>("package") : std::nullopt);
    EXPECT_EQ(Services().Requests("/final.zip").size(), c.result == 0 ? 1u : 0u);
    // Starting at /hop21, the twentieth redirect leads to /hop1, which is still requested; its own
    // redirect would be the twenty-first, so /final.zip gets no request.
    EXPECT_EQ(Services().Requests("/hop1").size(), 1u) << "the chain was followed to its end";
  }
}

TEST_F(DownloadTest, CertificatesAndHostNamesAreChecked) {
  ASSERT_TRUE(Services().Configure("*", Rule().Body("package")));
  struct Case {
    const char* what;
    Listener listener;
    bool trustTestCa;
    int result;
  };
  const Case cases[] = {
      {"trusted", Listener::kHttps, true, 0},
      {"test CA not trusted", Listener::kHttps, false, -1},
      {"self-signed", Listener::kHttpsUntrusted, true, -1},
      {"wrong host name", Listener::kHttpsWrongHost, true, -1},
      // Where revocation is checked (Schannel), an unreachable revocation list is no refusal.
      {"revocation list out of reach", Listener::kHttpsRevocationOffline, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.trustTestCa && test_support::UnderWine()) {
      continue;  // Wine's Schannel accepts any certificate without a CA file
    }
    // A package left by an accepted row would make a refused one look as if it had stored a file.
    platform::DeleteFile(kTarget);
    // Set again for every row, because the endpoints are shared and the previous row's choice
    // would otherwise carry over.
    Endpoints().extraCaPem = c.trustTestCa ? Services().CaBundlePem() : "";
    EXPECT_EQ(HttpClient::DownloadFile(Services().Url(c.listener, "/pkg.zip"), kTarget), c.result);
    // The file must exist exactly when the call succeeded, so a refused certificate leaves nothing
    // behind.
    EXPECT_EQ(Downloaded().has_value(), c.result == 0);
  }
}

// Port 1 (tcpmux) has no listener on a test machine.
TEST_F(DownloadTest, UnreachableServerFailsFast) {
  // The fixture records pauses and does not make them, so any retries add no waiting time here.
  EXPECT_EQ(HttpClient::DownloadFile("http://127.0.0.1:1/pkg.zip", kTarget), -1);
  EXPECT_FALSE(Downloaded().has_value());
}

}  // namespace

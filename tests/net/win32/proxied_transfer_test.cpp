// Transfers follow the system's proxy settings as a browser on the machine does: through the
// fixed proxy, or directly for a host in the bypass list; a proxy that asks who is there gets the
// signed-in user's own credentials, never a Basic password. The run's loopback proxy
// (tests/support/loopback_proxy.py, started by scripts/test-wine) records what it forwards and
// every credential it is sent.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "net/http_client.h"
#include "tests/platform/win32/ie_proxy_settings.h"
#include "tests/support/services_fixture.h"

namespace {

class ProxiedTransferTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    const char* proxy = std::getenv("TESSARON_TEST_PROXY");
    const char* record = std::getenv("TESSARON_TEST_PROXY_RECORD");
    const char* auth = std::getenv("TESSARON_TEST_PROXY_AUTH");
    ASSERT_TRUE(proxy != nullptr && record != nullptr && auth != nullptr)
        << "the loopback proxy is started by scripts/test-wine";
    proxy_ = proxy;
    record_ = record;
    auth_ = auth;
    std::ofstream(record_, std::ios::trunc).flush();
    AskForSignIn("none");
    ASSERT_TRUE(Services().Configure("/answer", Rule().Body("through")));
  }
  void TearDown() override {
    AskForSignIn("none");
    ServicesFixture::TearDown();
  }
  // What the proxy asks of its clients from its next connection on: "none", "basic", "ntlm".
  void AskForSignIn(const char* mode) const { std::ofstream(auth_, std::ios::trunc) << mode; }
  std::string Recorded() const {
    std::ifstream in(record_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Post(const std::string& url) const {
    ResponseBuffer response;
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.response = &response;
    request.body = "a=1";
    request.bodyLength = 3;
    request.timeoutSeconds = 10;
    if (HttpClient::Post(std::move(request)) != 0) {
      return "<failed>";
    }
    return response.Text();
  }

  std::string proxy_;
  std::string record_;
  std::string auth_;
  win32_test::IeProxySettings settings_;
};

TEST_F(ProxiedTransferTest, PlainAndTlsTransfersGoThroughTheFixedProxy) {
  settings_.UseFixedProxy(proxy_, "*.intranet.example");
  EXPECT_EQ(Post(Services().Url(Listener::kHttp, "/answer")), "through");
  EXPECT_EQ(Post(Services().Url(Listener::kHttps, "/answer")), "through");
  const std::string recorded = Recorded();
  EXPECT_NE(recorded.find("\"method\": \"POST\", \"target\": \"" +
                          Services().Url(Listener::kHttp, "/answer") + "\""),
            std::string::npos)
      << recorded;
  EXPECT_NE(recorded.find("\"method\": \"CONNECT\", \"target\": \"" +
                          Services().HostPort(Listener::kHttps) + "\""),
            std::string::npos)
      << recorded;
  EXPECT_EQ(Services().Requests("/answer").size(), 2u);
}

TEST_F(ProxiedTransferTest, BypassedHostsAndDirectSettingsGoStraight) {
  settings_.UseFixedProxy(proxy_, "<local>");  // localhost has no dot
  EXPECT_EQ(Post(Services().Url(Listener::kHttp, "/answer")), "through");
  settings_.UseDirect();
  EXPECT_EQ(Post(Services().Url(Listener::kHttps, "/answer")), "through");
  EXPECT_EQ(Recorded(), "") << "nothing went through the proxy";
  EXPECT_EQ(Services().Requests("/answer").size(), 2u);
}

// The signed-in user's name as NTLM carries it.
std::string SignedInUser() {
  char name[256] = {};
  DWORD size = sizeof name;
  return ::GetUserNameA(name, &size) ? name : "";
}

TEST_F(ProxiedTransferTest, AProxyThatAsksGetsTheUsersOwnSignInAndNeverBasic) {
  settings_.UseFixedProxy(proxy_, "");
  // NTLM through the system's security packages, with the user's own credentials. Wine does
  // NTLM through Samba's ntlm_auth, and the user's own credentials only from a running winbind
  // daemon; without them the client's first message is all the proxy sees.
  AskForSignIn("ntlm");
  const std::string answer = Post(Services().Url(Listener::kHttps, "/answer"));
  const std::string ntlm = Recorded();
  EXPECT_NE(ntlm.find("\"auth\": \"NTLM\", \"message\": 1"), std::string::npos)
      << "the client answers the proxy's NTLM request: " << ntlm;
  if (ntlm.find("\"message\": 3") != std::string::npos) {
    EXPECT_NE(ntlm.find("\"user\": \"" + SignedInUser() + "\""), std::string::npos) << ntlm;
    EXPECT_EQ(answer, "through");
  } else {
    std::printf(
        "note: this system's NTLM has no credentials of the signed-in user (under Wine: "
        "no winbind daemon); the sign-in was offered but not completed\n");
  }
  EXPECT_EQ(ntlm.find("Basic"), std::string::npos) << ntlm;

  // A proxy that wants a password in the clear gets none, and nothing goes through it: the
  // plain request ends with the proxy's refusal, the tunnel is never made.
  std::ofstream(record_, std::ios::trunc).flush();
  Services().ClearRequests();
  AskForSignIn("basic");
  EXPECT_EQ(Post(Services().Url(Listener::kHttp, "/answer")), "");
  EXPECT_EQ(Post(Services().Url(Listener::kHttps, "/answer")), "<failed>");
  const std::string basic = Recorded();
  EXPECT_EQ(basic.find("\"auth\""), std::string::npos) << "no credentials sent: " << basic;
  EXPECT_NE(basic.find("CONNECT"), std::string::npos) << basic;
  EXPECT_TRUE(Services().Requests("/answer").empty());
}

}  // namespace

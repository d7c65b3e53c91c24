// Transfers follow the system's proxy settings as a browser on the machine does: through the
// fixed proxy, or directly for a host in the bypass list. The run's loopback proxy
// (tests/support/loopback_proxy.py, started by scripts/test-wine) records what it forwards.
#include <gtest/gtest.h>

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
    ASSERT_TRUE(proxy != nullptr && record != nullptr)
        << "the loopback proxy is started by scripts/test-wine";
    proxy_ = proxy;
    record_ = record;
    std::ofstream(record_, std::ios::trunc).flush();
    ASSERT_TRUE(Services().Configure("/answer", Rule().Body("through")));
  }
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

}  // namespace

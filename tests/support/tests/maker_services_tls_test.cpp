// The four listeners' TLS behaviour: trusted through the test CA, wrong host name, untrusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/maker_services.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tests/curl_fetch.h"

namespace test_support {
namespace {

struct TlsCase {
  const char* name;
  Listener listener;
  const char* host;  // how the URL names the server
  bool trust_ca;
  bool verify_host;
  bool verify_peer;
  CURLcode expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TlsCase& c, std::ostream* os) {
  *os << c.name;
}

class MakerServicesTlsTest : public ::testing::TestWithParam<TlsCase> {};

TEST_P(MakerServicesTlsTest, HandshakeOutcome) {
  const TlsCase& c = GetParam();
  MakerServices services;
  ASSERT_TRUE(services.Start()) << services.Error();
  ASSERT_TRUE(services.Configure("/x", Rule().Body("secret")));
  FetchOptions options;
  if (c.trust_ca) {
    options.ca_file = services.CaBundlePath();
  }
  options.verify_host = c.verify_host;
  options.verify_peer = c.verify_peer;
  std::string url =
      "https://" + std::string(c.host) + ":" + std::to_string(services.Port(c.listener)) + "/x";
  FetchResult r = Fetch(url, options);
  EXPECT_EQ(r.code, c.expected) << curl_easy_strerror(r.code);
  if (c.expected == CURLE_OK) {
    EXPECT_EQ(r.body, "secret");
    ASSERT_EQ(services.Requests().size(), 1u);
  } else {
    // A refused server never sees the request.
    EXPECT_TRUE(services.Requests().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Listeners, MakerServicesTlsTest,
    ::testing::Values(
        TlsCase{"TrustedByAddress", Listener::kHttps, "127.0.0.1", true, true, true, CURLE_OK},
        TlsCase{"TrustedByName", Listener::kHttps, "localhost", true, true, true, CURLE_OK},
        TlsCase{"WithoutTheCa", Listener::kHttps, "127.0.0.1", false, true, true,
                CURLE_PEER_FAILED_VERIFICATION},
        TlsCase{"WrongHost", Listener::kHttpsWrongHost, "127.0.0.1", true, true, true,
                CURLE_PEER_FAILED_VERIFICATION},
        // Signed by the test CA: only the name is wrong.
        TlsCase{"WrongHostWithoutNameCheck", Listener::kHttpsWrongHost, "127.0.0.1", true, false,
                true, CURLE_OK},
        TlsCase{"Untrusted", Listener::kHttpsUntrusted, "127.0.0.1", true, true, true,
                CURLE_PEER_FAILED_VERIFICATION},
        // Trusted; what a client that checks revocation makes of it is its own affair.
        TlsCase{"RevocationOffline", Listener::kHttpsRevocationOffline, "127.0.0.1", true, true,
                true, CURLE_OK},
        // Right name, untrusted issuer.
        TlsCase{"UntrustedWithoutPeerCheck", Listener::kHttpsUntrusted, "localhost", true, true,
                false, CURLE_OK}),
    [](const ::testing::TestParamInfo<TlsCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Reads the CA that services on pki_folder use, after checking that they verify with it.
std::string StartAndReadCa(const std::string& pki_folder) {
  MakerServices services(pki_folder);
  EXPECT_TRUE(services.Start()) << services.Error();
  EXPECT_EQ(services.CaBundlePath(), pki_folder + "/ca.pem");
  FetchOptions options;
  options.ca_file = services.CaBundlePath();
  EXPECT_EQ(Fetch(services.Url(Listener::kHttps, "/"), options).code, CURLE_OK);
  std::string ca;
  EXPECT_TRUE(ReadFile(services.CaBundlePath(), ca));
  return ca;
}

TEST(MakerServicesPkiTest, MadeOnceThenReusedAndRemadeWhenIncomplete) {
  TempDir pki("maker-pki");
  std::string first = StartAndReadCa(pki.path());
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(StartAndReadCa(pki.path()), first);

  std::filesystem::remove(pki.File("server.pem"));
  std::string remade = StartAndReadCa(pki.path());
  EXPECT_FALSE(remade.empty());
  EXPECT_NE(remade, first);
}

TEST(MakerServicesPkiTest, StartReportsAFolderThatCannotBeMade) {
  TempDir dir("maker-pki");
  ASSERT_TRUE(WriteFile(dir.File("file"), "x"));
  MakerServices services(dir.File("file/pki"));
  EXPECT_FALSE(services.Start());
  EXPECT_FALSE(services.Running());
  EXPECT_NE(services.Error().find("cannot make the PKI"), std::string::npos) << services.Error();
}

}  // namespace
}  // namespace test_support

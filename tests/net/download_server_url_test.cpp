// Which package URLs from the version endpoint are accepted: https on the download server only.
#include <gtest/gtest.h>

#include "net/version_query.h"
#include "product/service_endpoints.h"

namespace {

// Runs a table of URLs through IsDownloadServerUrl with the configured download host replaced,
// then repeats the check with a host that carries its own port. The endpoints are shared state, so
// they are saved first and put back last; the checks in between use EXPECT, which does not leave
// the test early.
TEST(DownloadServerUrl, OnlyHttpsOnTheConfiguredHost) {
  const ServiceEndpoints saved = Endpoints();
  Endpoints().downloadHost = "dl.tessaron.example";
  struct Case {
    const char* url;
    bool accepted;
  };
  // Several refused rows hold the right name where it is not the host: as the start of a longer
  // name, or as user information before an @.
  const Case cases[] = {
      {"https://dl.tessaron.example/products/p.zip", true},
      {"https://DL.Tessaron.Example/p.zip", true},  // host names ignore case
      {"https://dl.tessaron.example:443/p.zip", true},
      {"https://dl.tessaron.example", true},
      {"https://dl.tessaron.example?x=1", true},
      {"http://dl.tessaron.example/p.zip", false},
      {"HTTPS://dl.tessaron.example/p.zip", false},
      {"https:\\/\\/dl.tessaron.example\\/p.zip", false},  // escaped slashes
      {"https://other.example/p.zip", false},
      {"https://dl.tessaron.example.evil.example/p.zip", false},
      {"https://dl.tessaron.example@evil.example/p.zip", false},
      {"https://evil.example\\@dl.tessaron.example/p.zip", false},
      {"https://dl.tessaron.example:8443/p.zip", false},
      {"https:///p.zip", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDownloadServerUrl(c.url), c.accepted) << c.url;
  }

  Endpoints().downloadHost = "127.0.0.1:4443";
  // A configured port must match exactly; a URL without one means 443, not 4443.
  EXPECT_TRUE(IsDownloadServerUrl("https://127.0.0.1:4443/p.zip"));
  EXPECT_FALSE(IsDownloadServerUrl("https://127.0.0.1/p.zip"));
  EXPECT_FALSE(IsDownloadServerUrl("https://127.0.0.1:4444/p.zip"));
  Endpoints() = saved;
}

}  // namespace

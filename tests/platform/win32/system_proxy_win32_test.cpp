// The system's proxy settings as WinHTTP reads them for the current user.
#include <gtest/gtest.h>

#include "platform/system_proxy.h"
#include "tests/platform/win32/ie_proxy_settings.h"

namespace {

// Sets the current user's proxy settings through IeProxySettings and checks what SystemProxyFor
// reports for an https address; the whole proxy list comes back, with the http entry too.
TEST(SystemProxyWin32Test, FixedProxyWithItsBypassList) {
  win32_test::IeProxySettings settings;
  settings.UseFixedProxy("http=127.0.0.1:3128;https=127.0.0.1:3129", "<local>;*.intranet.example");
  const platform::SystemProxySettings found = platform::SystemProxyFor("https://example.org/x");
  EXPECT_TRUE(found.present);
  EXPECT_EQ(found.proxies, "http=127.0.0.1:3128;https=127.0.0.1:3129");
  EXPECT_EQ(found.bypass, "<local>;*.intranet.example");
}

TEST(SystemProxyWin32Test, DirectConnectionNamesNoProxy) {
  win32_test::IeProxySettings settings;
  settings.UseDirect();
  const platform::SystemProxySettings found = platform::SystemProxyFor("https://example.org/x");
  // True here as well, so present does not tell a caller that a proxy is in use.
  EXPECT_TRUE(found.present);
  EXPECT_EQ(found.proxies, "");
}

}  // namespace

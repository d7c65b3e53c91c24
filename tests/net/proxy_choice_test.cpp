// Choosing a transfer's proxy from the system's proxy settings: scheme entries, bypass lists.
#include "net/proxy_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(ProxyChoiceTest, PicksTheProxyForTheUrl) {
  // A bypass entry that names a port or a scheme covers only that one: "localhost:47733" spares
  // port 47733 but not 47734. "*.corp.example" needs a label before the dot, so "corp.example"
  // itself still goes through the proxy.
  const struct {
    const char* proxies;
    const char* bypass;
    const char* url;
    const char* chosen;
  } cases[] = {
      {"proxy.corp:8080", "", "https://download.example/p.zip", "proxy.corp:8080"},
      {"http=h:1;https=s:2", "", "https://download.example/", "s:2"},
      {"http=h:1;https=s:2", "", "http://version.example/getversion", "h:1"},
      {"HTTPS=s:2 any:3", "", "https://x.example/", "s:2"},  // blanks separate too
      {"ftp=f:1;any:3", "", "https://x.example/", "any:3"},
      {"ftp=f:1;socks=k:1080", "", "https://x.example/", "socks4://k:1080"},
      {"ftp=f:1", "", "https://x.example/", ""},
      {"", "", "https://x.example/", ""},
      {"p:1", "<local>", "http://intranet/x", ""},
      {"p:1", "<local>", "http://intranet.corp/x", "p:1"},
      {"p:1", "*.corp.example;10.*", "https://files.corp.example/x", ""},
      {"p:1", "*.corp.example;10.*", "https://corp.example/x", "p:1"},
      {"p:1", "*.corp.example;10.*", "http://10.1.2.3:8080/x", ""},
      {"p:1", "*.CORP.example", "https://A.corp.EXAMPLE/", ""},  // without regard to case
      {"p:1", "localhost:47733", "http://localhost:47733/x", ""},
      {"p:1", "localhost:47733", "http://localhost:47734/x", "p:1"},
      {"p:1", "https://secure.example", "http://secure.example/", "p:1"},
      {"p:1", "https://secure.example", "https://secure.example/", ""},
      {"p:1", "", "https://user:pw@host.example:443/x?q#f", "p:1"},
  };
  for (const auto& c : cases) {
    platform::SystemProxySettings settings;
    settings.present = true;
    settings.proxies = c.proxies;
    settings.bypass = c.bypass;
    EXPECT_EQ(ChooseProxy(settings, c.url), c.chosen)
        << c.proxies << " | " << c.bypass << " | " << c.url;
  }
}

TEST(ProxyChoiceTest, NoSystemSettingsChooseNothing) {
  platform::SystemProxySettings settings;
  // The table above sets present to true; here it is left alone, so the proxy text must count for
  // nothing.
  settings.proxies = "p:1";
  EXPECT_EQ(ChooseProxy(settings, "https://x.example/"), "");
}

}  // namespace

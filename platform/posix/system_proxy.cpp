// Linux keeps no proxy settings for every program to follow: libcurl's proxy environment
// variables (http_proxy, https_proxy, no_proxy) are the desktop's way, and libcurl reads them.
#include "platform/system_proxy.h"

namespace platform {

SystemProxySettings SystemProxyFor(const std::string& /*url*/) {
  return {};
}

}  // namespace platform

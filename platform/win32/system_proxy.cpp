// The system's proxy settings through WinHTTP: the current user's settings (as the browser
// keeps them), and where they ask for automatic configuration, WinHTTP's answer for the URL
// (detection or the configuration script). A failed automatic answer falls back to the fixed
// proxy, as browsers do.
#include "platform/system_proxy.h"

#include "platform/win32/windows_api.h"
// windows_api.h first: winhttp.h needs windows.h.
#include <winhttp.h>

namespace platform {
namespace {

// Frees the texts WinHTTP hands out.
class GlobalText {
 public:
  GlobalText() = default;
  GlobalText(const GlobalText&) = delete;
  GlobalText& operator=(const GlobalText&) = delete;
  ~GlobalText() {
    if (text_ != nullptr) {
      ::GlobalFree(text_);
    }
  }
  LPWSTR* Out() { return &text_; }
  LPWSTR Get() const { return text_; }
  std::string Ansi() const { return text_ == nullptr ? std::string() : win32::Ansi(text_); }

 private:
  LPWSTR text_ = nullptr;
};

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (handle_ != nullptr) {
      ::WinHttpCloseHandle(handle_);
    }
  }
  HINTERNET Get() const { return handle_; }

 private:
  HINTERNET handle_;
};

// The automatic configuration's answer for the URL; false when there is none.
bool AutomaticProxy(const std::wstring& url, bool detect, LPCWSTR scriptUrl,
                    SystemProxySettings& settings) {
  const InternetHandle session(::WinHttpOpen(L"", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (session.Get() == nullptr) {
    return false;
  }
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (scriptUrl != nullptr && scriptUrl[0] != L'\0') {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = scriptUrl;
  }
  if (detect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info{};
  if (!::WinHttpGetProxyForUrl(session.Get(), url.c_str(), &options, &info)) {
    return false;
  }
  GlobalText proxies;
  GlobalText bypass;
  *proxies.Out() = info.lpszProxy;
  *bypass.Out() = info.lpszProxyBypass;
  settings.present = true;
  if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY) {
    settings.proxies = proxies.Ansi();
    settings.bypass = bypass.Ansi();
  }
  return true;
}

}  // namespace

SystemProxySettings SystemProxyFor(const std::string& url) {
  SystemProxySettings settings;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) {
    return settings;
  }
  GlobalText scriptUrl;
  GlobalText proxies;
  GlobalText bypass;
  *scriptUrl.Out() = config.lpszAutoConfigUrl;
  *proxies.Out() = config.lpszProxy;
  *bypass.Out() = config.lpszProxyBypass;
  settings.present = true;
  if ((config.fAutoDetect || scriptUrl.Get() != nullptr) &&
      AutomaticProxy(win32::Wide(url), config.fAutoDetect != FALSE, scriptUrl.Get(), settings)) {
    return settings;
  }
  settings.proxies = proxies.Ansi();
  settings.bypass = bypass.Ansi();
  return settings;
}

}  // namespace platform

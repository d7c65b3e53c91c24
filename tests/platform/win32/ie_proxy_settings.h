// Test helper: sets the current user's proxy settings as the system's settings dialog stores them
// (the DefaultConnectionSettings record under Internet Settings\Connections, and the plain values
// beside it), and puts the previous ones back when it goes.
#pragma once

#include <string>
#include <vector>

namespace win32_test {

class IeProxySettings {
 public:
  IeProxySettings();
  ~IeProxySettings();
  IeProxySettings(const IeProxySettings&) = delete;
  IeProxySettings& operator=(const IeProxySettings&) = delete;

  // A fixed proxy ("host:port" or "scheme=host:port;...") with its bypass list.
  void UseFixedProxy(const std::string& proxy, const std::string& bypass);
  // A configuration script at `url`.
  void UseScript(const std::string& url);
  // No proxy: connect directly.
  void UseDirect();

 private:
  void Store(unsigned flags, const std::string& proxy, const std::string& bypass,
             const std::string& script);
  std::vector<unsigned char> saved_;
  bool hadSaved_ = false;
};

}  // namespace win32_test

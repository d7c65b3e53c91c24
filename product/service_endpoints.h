// Where the maker's services are: host names (with optional ":port") and, in test builds, an extra
// trusted CA bundle. Built into the program; tests replace the values before any transfer starts.
#pragma once

#include <string>

struct ServiceEndpoints {
  std::string webHost;
  std::string downloadHost;
  std::string versionHost;
  std::string statsHost;
  // The PEM text of extra trusted CA certificates, for test builds (their loopback services'
  // test CA); empty: the system's trust store only.
  std::string extraCaPem;
};

// The values the program was built with (defined by the build-settings library that the program
// links, so a test program can link another set).
const ServiceEndpoints& BuiltInEndpoints();

// The process-wide endpoints in use: the built-in ones unless replaced. Written only before any
// thread that reads them exists.
ServiceEndpoints& Endpoints();

// https:// + download host + the package path: the package URL when the version endpoint gives
// none.
std::string FallbackPackageUrl();
// http:// + version host + "/getversion".
std::string VersionQueryUrl();
// https:// + statistics host + path ("/install_start", "/install_end").
std::string StatisticsUrl(const std::string& path);
// https:// + web host + "/download-guide.html".
std::string DownloadGuideUrl();

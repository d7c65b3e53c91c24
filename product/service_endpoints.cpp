// The process-wide endpoints and the URLs built from them.
#include "product/service_endpoints.h"

#include "product/product_values.h"

ServiceEndpoints& Endpoints() {
  // A copy of the built-in set, made on the first call; writes through the returned reference
  // change this copy, and the URL functions below read it afresh on each call.
  static ServiceEndpoints endpoints = BuiltInEndpoints();
  return endpoints;
}

std::string FallbackPackageUrl() {
  return "https://" + Endpoints().downloadHost + kPackageUrlPath;
}

std::string VersionQueryUrl() {
  return "http://" + Endpoints().versionHost + "/getversion";
}

std::string StatisticsUrl(const std::string& path) {
  return "https://" + Endpoints().statsHost + path;
}

std::string DownloadGuideUrl() {
  return "https://" + Endpoints().webHost + kDownloadGuidePath;
}

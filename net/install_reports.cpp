// The install-start and install-end reports.
#include "net/install_reports.h"

#include "net/service_exchange.h"
#include "product/service_endpoints.h"

// Both reports join their values into one form-style body and block in ExchangeWithService for up
// to ten seconds; a failed send and a refusing answer alike come back as 1.
int ReportInstallStart(std::string system) {
  const std::string body = "system=" + system + "&lang=it";
  return ExchangeWithService(StatisticsUrl("/install_start"), body).succeeded ? 0 : 1;
}

int ReportInstallEnd(int status, const std::string& error, int elapsedSeconds, std::string system) {
  // Status 0 after 42 seconds begins "status=0&tm=42&system=".
  const std::string body = "status=" + std::to_string(status) +
                           "&tm=" + std::to_string(elapsedSeconds) + "&system=" + system +
                           "&error=" + error + "&lang=it";
  return ExchangeWithService(StatisticsUrl("/install_end"), body).succeeded ? 0 : 1;
}

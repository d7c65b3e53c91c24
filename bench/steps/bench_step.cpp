// One measured step of the installation, for comparing builds on the same files (the Linux
// build, and the Windows build under Wine): prints the step's wall time in seconds.
//   bench_step download URL FILE [CA_FILE]   HttpClient::DownloadFile into FILE (a Windows path)
//   bench_step extract PACKAGE FOLDER         PackageExtractor::Extract of PACKAGE into FOLDER
//   bench_step update PACKAGE FOLDER          an update of the installation in FOLDER: set aside,
//                                             extraction, removal of the copy
// Exit code 0 when the step succeeded, 1 when it failed, 2 for a usage error.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "install/install.h"
#include "install/package_check.h"
#include "install/package_extractor.h"
#include "install/set_aside_copy.h"
#include "net/http_client.h"
#include "product/service_endpoints.h"

int main(int argc, char** argv) {
  const std::string step = argc > 1 ? argv[1] : "";
  if ((step != "download" && step != "extract" && step != "update") || argc < 4 || argc > 5) {
    std::fprintf(stderr,
                 "usage: bench_step download URL FILE [CA_FILE] | extract PACKAGE FOLDER | "
                 "update PACKAGE FOLDER\n");
    return 2;
  }
  Install::Instance().progressCallback = [](int, const std::string&) {};
  const auto start = std::chrono::steady_clock::now();
  bool ok = false;
  if (step == "download") {
    if (argc == 5) {
      // The CA as a test build carries it built in.
      std::ifstream ca(argv[4], std::ios::binary);
      std::ostringstream pem;
      pem << ca.rdbuf();
      Endpoints().extraCaPem = pem.str();
    }
    ok = HttpClient::DownloadFile(argv[2], argv[3]) == 0;
  } else if (step == "extract") {
    ok = PackageExtractor().Extract(argv[2], argv[3]);
  } else {
    const PackageCheck check = CheckPackage(platform::InputFile::Open(argv[2]));
    SetAsideCopy previous(argv[3]);
    ok = check.usable && previous.Make(check.paths) &&
         PackageExtractor().Extract(argv[2], argv[3]) && previous.MarkComplete() &&
         previous.Remove();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", elapsed.count());
  return ok ? 0 : 1;
}

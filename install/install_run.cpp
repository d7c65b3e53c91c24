// One complete installation: reports, version query, download, preparation of the target
// folder, extraction, shortcuts and registration, with the stage protocol of the main window.
#include <ctime>

#include "app/product_values.h"
#include "app/service_endpoints.h"
#include "install/install.h"
#include "install/package_extractor.h"
#include "install/shortcuts.h"
#include "install/system_registration.h"
#include "install/target_preparation.h"
#include "net/http_client.h"
#include "net/install_reports.h"
#include "net/version_query.h"
#include "platform/files.h"
#include "util/path_exists.h"
#include "util/pause.h"
#include "util/random_text.h"

namespace {

constexpr int kVersionQueryAttempts = 5;
constexpr int kVersionQueryPauseMs = 1000;
constexpr char kSystem[] = "win";

std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

int ElapsedSince(std::int64_t start) {
  return static_cast<int>(Now() - start);
}

// The package URL from the version endpoint; the built-in URL after five failed queries.
std::string ResolvePackageUrl() {
  std::string url;
  for (int attempt = 0;;) {
    if (QueryVersion(url, g_productVersion) == 0) {
      return url;
    }
    Pause(kVersionQueryPauseMs);
    if (++attempt == kVersionQueryAttempts) {
      return FallbackPackageUrl();
    }
  }
}

}  // namespace

// A controller whose stage callable was never set has nobody to tell; an empty callable must not
// throw out of the run.
void Install::SendStage(int code) {
  if (stageCallback) {
    stageCallback(code);
  }
}

bool Install::Run(const std::string& targetFolder) {
  ReportInstallStart(kSystem);
  const std::int64_t start = Now();
  SendStage(Started);

  std::string url = ResolvePackageUrl();
  SendStage(Downloading);

  packagePath = platform::TempFolder() + RandomText(12) + ".zip";
  platform::DeleteFile(packagePath);
  if (HttpClient::DownloadFile(url, packagePath) != 0) {
    platform::DeleteFile(packagePath);
    url = FallbackPackageUrl();
    HttpClient::DownloadFile(url, packagePath);
  }
  if (!PathExists(packagePath.c_str())) {
    SendStage(DownloadFailed);
    ReportInstallEnd(1, std::string("it download error") + "it [file no exist]",
                     ElapsedSince(start), kSystem);
    return false;
  }

  for (const char* name :
       {"Tessaron Pellomar Transfer.exe", "adb.exe", "Tessaron Pellomar Transfer", "adb"}) {
    TerminateProcessesByName(name);
  }
  CleanTargetFolder(targetFolder.c_str(), false);
  SendStage(Unpacking);

  {
    PackageExtractor extractor;
    extractor.Extract(packagePath, targetFolder);
  }
  platform::DeleteFile(packagePath);

  const std::string executable = targetFolder + "\\" + kProductExeName;
  if (!PathExists(executable.c_str())) {
    SendStage(UnpackFailed);
    ReportInstallEnd(1, "unzip err", ElapsedSince(start), kSystem);
    return false;
  }

  SendStage(CreatingShortcuts);
  CreateDesktopShortcut(executable.c_str(), kProductName.c_str(), 0);
  CreateStartMenuShortcut(executable.c_str(), kProductName.c_str(), 0);
  SendStage(Registering);
  RegisterProduct();
  SendStage(Completed);
  ReportInstallEnd(0, "success", ElapsedSince(start), kSystem);
  return true;
}

// One complete installation: reports, version query, download, the package check, preparation
// of the target folder with the previous installation set aside, extraction (rolled back when it
// fails), shortcuts and registration, with the stage protocol of the main window; every step goes
// to the installation log.
#include <ctime>

#include "install/install.h"
#include "install/package_check.h"
#include "install/package_extractor.h"
#include "install/package_fetch.h"
#include "install/set_aside_copy.h"
#include "install/shortcuts.h"
#include "install/system_registration.h"
#include "install/target_preparation.h"
#include "net/install_reports.h"
#include "net/version_query.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "product/product_values.h"
#include "product/service_endpoints.h"
#include "util/install_log.h"
#include "util/path_exists.h"
#include "util/pause.h"
#include "util/random_text.h"

namespace {

constexpr int kVersionQueryAttempts = 5;
constexpr int kVersionQueryPauseMs = 1000;
constexpr char kSystem[] = "win";
constexpr char kDownloadError[] = "it download error";
constexpr char kFileMissing[] = "it [file no exist]";
constexpr char kUnzipError[] = "unzip err";

std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

int ElapsedSince(std::int64_t start) {
  return static_cast<int>(Now() - start);
}

const char* StageName(int code) {
  switch (code) {
    case Started:
      return "Started";
    case Downloading:
      return "Downloading";
    case Unpacking:
      return "Unpacking";
    case CreatingShortcuts:
      return "CreatingShortcuts";
    case Registering:
      return "Registering";
    case Completed:
      return "Completed";
    case DownloadFailed:
      return "DownloadFailed";
    case UnpackFailed:
      return "UnpackFailed";
    default:
      return "?";
  }
}

// The package URL (and the digest announced for it) from the version endpoint; the built-in URL
// after five failed queries.
PackageSource ResolvePackageSource() {
  PackageSource source;
  for (int attempt = 0;;) {
    LogLine("version query, attempt " + std::to_string(attempt + 1));
    if (QueryVersion(source.url, g_productVersion, source.sha256) == 0) {
      return source;
    }
    Pause(kVersionQueryPauseMs);
    if (++attempt == kVersionQueryAttempts) {
      LogLine("no version answer after five queries: the built-in package URL is used");
      return {FallbackPackageUrl(), ""};
    }
  }
}

// A run killed part-way left the previous installation set aside: it is put back, or removed
// when the killed run's installation was complete.
void RecoverKilledRun(const std::string& targetFolder) {
  SetAsideCopy copy(targetFolder);
  switch (copy.Recover()) {
    case SetAsideCopy::Recovery::kNone:
      break;
    case SetAsideCopy::Recovery::kPutBack:
      LogLine("recovery: the previous installation is back in place");
      break;
    case SetAsideCopy::Recovery::kRemoved:
      LogLine("recovery: the left-over set-aside copy was removed");
      break;
    case SetAsideCopy::Recovery::kFailed:
      LogLine("recovery failed: " + copy.Problem());
      break;
  }
}

}  // namespace

// A controller whose stage callable was never set has nobody to tell; an empty callable must not
// throw out of the run.
void Install::SendStage(int code) {
  LogLine("stage " + std::to_string(code) + " (" + StageName(code) + ")");
  if (stageCallback) {
    stageCallback(code);
  }
}

bool Install::Run(const std::string& targetFolder) {
  inUseEntry.clear();
  logPath = OpenInstallLog(platform::TempFolder());
  LogLine(std::string("Tessaron setup ") + kSetupProgramVersion + ": installing " + kProductName +
          " (version " + g_productVersion + " until the version answer) into " + targetFolder);
  LogLine("system: " + platform::SystemDescription());
  const bool installed = RunSteps(targetFolder);
  LogLine(installed ? "installation complete" : "installation failed");
  CloseInstallLog();
  return installed;
}

// The first entry found in use is the one the user can do something about (close its program).
void Install::NoteInUse(const std::string& entry) {
  if (!entry.empty() && inUseEntry.empty()) {
    inUseEntry = entry;
    LogLine("\"" + entry +
            "\" was in use by another program for longer than the installation waits");
  }
}

bool Install::RunSteps(const std::string& targetFolder) {
  ReportInstallStart(kSystem);
  const std::int64_t start = Now();
  SendStage(Started);
  RecoverKilledRun(targetFolder);

  const PackageSource source = ResolvePackageSource();
  SendStage(Downloading);

  packagePath = platform::TempFolder() + RandomText(12) + ".zip";
  platform::OwnedFile package = FetchPackage(packagePath, source);
  if (package.Size() == 0) {
    package.Remove();
    SendStage(DownloadFailed);
    ReportInstallEnd(1, std::string(kDownloadError) + kFileMissing, ElapsedSince(start), kSystem);
    return false;
  }
  const auto unpackFailed = [&]() {
    SendStage(UnpackFailed);
    ReportInstallEnd(1, kUnzipError, ElapsedSince(start), kSystem);
    return false;
  };

  // Nothing is terminated or cleaned for a package that cannot be installed.
  const PackageCheck check = CheckPackage(package.OpenReader());
  if (!check.usable) {
    LogLine("package check refused the package: " + check.problem +
            "; nothing was terminated or cleaned");
    package.Remove();
    SendStage(Unpacking);
    return unpackFailed();
  }
  LogLine("package check: a ZIP archive of " + std::to_string(check.entries) +
          " entries with the product's executable");

  LogLine("terminating running copies of the product and of adb");
  TerminateProcessesByNames(
      {"Tessaron Pellomar Transfer.exe", "adb.exe", "Tessaron Pellomar Transfer", "adb"});
  SetAsideCopy previous(targetFolder);
  if (!previous.Make(check.paths)) {
    LogLine("the previous installation cannot be set aside (" + previous.Problem() +
            "); it stays as it was");
    NoteInUse(previous.InUse());
    package.Remove();
    SendStage(Unpacking);
    return unpackFailed();
  }
  SendStage(Unpacking);

  PackageExtractor extractor;
  const bool extracted = extractor.Extract(package.OpenReader(), targetFolder);
  package.Remove();
  const std::string executable = targetFolder + "\\" + kProductExeName;
  if (!extracted || !PathExists(executable.c_str())) {
    LogLine("extraction failed: " +
            (extracted ? std::string("the product's executable is missing afterwards")
                       : extractor.Problem()));
    NoteInUse(extractor.InUseEntry());
    if (previous.PutBack()) {
      LogLine("rollback done: the previous installation is back as it was");
    } else {
      LogLine("rollback failed: " + previous.Problem());
      NoteInUse(previous.InUse());
    }
    return unpackFailed();
  }
  LogLine("extraction complete");
  if (!previous.MarkComplete()) {
    LogLine("the set-aside copy cannot be marked complete: " + previous.Problem());
  }

  SendStage(CreatingShortcuts);
  CreateDesktopShortcut(executable.c_str(), kProductName.c_str(), 0);
  CreateStartMenuShortcut(executable.c_str(), kProductName.c_str(), 0);
  SendStage(Registering);
  RegisterProduct();
  SendStage(Completed);
  ReportInstallEnd(0, "success", ElapsedSince(start), kSystem);
  if (previous.Remove()) {
    LogLine("the set-aside copy of the previous installation is removed");
  } else {
    NoteInUse(previous.InUse());
  }
  return true;
}

// What the console front end's end-to-end suites share, on Linux (tests/e2e/) and under Wine
// (tests/e2e/wine/): the product's places, the package the services serve, the maker services
// with both reports answered, the version answer, and the timed run with its end report.
#pragma once

#include <string>
#include <utility>

#include "tests/e2e/cli_run.h"
#include "tests/support/end_report.h"
#include "tests/support/install_checks.h"
#include "tests/support/maker_services.h"

namespace cli_scenario {

// The product folder below drive C: (native separators), and the folder the tests choose.
inline constexpr char kProductFolder[] = "Program Files (x86)/Tessaron Pellomar Transfer";
inline constexpr char kChosenFolder[] = "C:\\Program Files (x86)";
inline constexpr char kUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaron Pellomar Transfer";
// The end report's error text after both downloads failed.
inline constexpr char kDownloadError[] = "it download errorit [file no exist]";

// A product package: the executable holding `exeText`, a library, a plug-in holding
// "codec <marker>" and the Italian texts.
std::string Package(const std::string& exeText, const std::string& marker);

// A whole file's bytes; "<missing>" when it cannot be read.
std::string ReadText(const std::string& path);

// The Windows path of the installation log that a run names at its end; empty when it names none.
std::string LoggedPath(const CliResult& run);

// The services side of a suite's fixture: the maker services, the download server's address as
// the program reaches it, and the timing of the last run. `pkiFolder` holds the test CA that the
// program carries built in (empty: the build's own).
class CliScenario {
 protected:
  explicit CliScenario(std::string downloadBase, std::string pkiFolder = {})
      : services_(std::move(pkiFolder)), downloadBase_(std::move(downloadBase)) {}

  // Starts the services on the two ports, with both reports answered "ok"; false (with
  // services_.Error()) when they do not start.
  bool StartServices(int httpPort, int httpsPort);
  // The download server's URL of `path`.
  std::string Download(const std::string& path) const { return downloadBase_ + path; }
  // The version endpoint answers the package at `path` with `version`.
  void AnswerVersion(const std::string& path, const std::string& version);
  // Marks the start of a run, for the seconds of its end report.
  void StartTimer() { timer_ = RunTimer(); }
  std::string EndReport() const { return OnlyEndReport(services_); }
  // The end report of the last run: status, error text, and seconds that fit the time it took,
  // when it waited at least `waited` seconds.
  bool EndReportIs(int status, const std::string& error, long waited = 0) const {
    return IsEndReport(EndReport(), status, error, timer_.Range(waited));
  }
  // The reports of one completed run: one start report, a successful end, one version query.
  void ExpectReportsOfACompletedRun() const;

  test_support::MakerServices services_;

 private:
  std::string downloadBase_;
  RunTimer timer_;
};

}  // namespace cli_scenario

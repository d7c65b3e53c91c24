// The end-to-end suites' shared scenario parts.
#include "tests/e2e/cli_scenario.h"

#include <gtest/gtest.h>

#include "tests/install/zip_builder.h"
#include "tests/support/file_bytes.h"

namespace cli_scenario {

// Only the executable and codec.dll depend on the arguments. A test that reads codec.dll after a
// run can thus tell which package was installed.
std::string Package(const std::string& exeText, const std::string& marker) {
  return test_zip::BuildZip({
      {"Tessaron Pellomar Transfer.exe", exeText},
      {"lib/", ""},
      {"lib/core.dll", test_zip::NoiseBytes(60000, 3)},
      {"lib/plugins/codec.dll", "codec " + marker},
      {"resources/it/strings.txt", "Trasferisci\n"},
  });
}

std::string ReadText(const std::string& path) {
  std::string bytes;
  return test_support::ReadFile(path, bytes) ? bytes : "<missing>";
}

std::string LoggedPath(const CliResult& run) {
  const std::string marker = "Installation log: ";
  // Searches from the end, so the last log named in the output counts.
  const std::size_t at = run.output.rfind(marker);
  if (at == std::string::npos) {
    return "";
  }
  const std::size_t begin = at + marker.size();
  // When no line end follows, find_first_of gives npos; the count is then still larger than what
  // remains, and substr stops at the end of the output.
  return run.output.substr(begin, run.output.find_first_of("\r\n", begin) - begin);
}

bool CliScenario::StartServices(int httpPort, int httpsPort) {
  services_.UsePorts(httpPort, httpsPort);
  if (!services_.Start()) {
    return false;
  }
  // "/getversion" gets no answer here; a test sets it through AnswerVersion() or Configure().
  for (const char* report : {"/install_start", "/install_end"}) {
    if (!services_.Configure(report, test_support::Rule().Body(R"({"code":0,"msg":"ok"})"))) {
      return false;
    }
  }
  return true;
}

void CliScenario::AnswerVersion(const std::string& path, const std::string& version) {
  // A failure here returns from this function only; the calling test goes on, marked as failed.
  ASSERT_TRUE(services_.Configure(
      "/getversion", test_support::Rule().Body(VersionAnswer(Download(path), version))));
}

void CliScenario::ExpectReportsOfACompletedRun() const {
  const auto starts = services_.Requests("/install_start");
  // Must be fatal: the next line reads `starts[0]`.
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].body, "system=win&lang=it");
  EXPECT_TRUE(EndReportIs(0, "success")) << EndReport();
  EXPECT_EQ(services_.Requests("/getversion").size(), 1u);
}

}  // namespace cli_scenario

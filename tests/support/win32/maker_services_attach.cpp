// On Windows (under Wine) the test programs do not start the maker services themselves: the run's
// driver (scripts/test-wine) starts one instance beside the Wine prefix and names the folder of
// its files in TESSARON_TEST_SERVICES. Start() attaches to it, Stop() leaves it clean for the next.
#include <cstdlib>
#include <utility>

#include "tests/support/maker_services.h"

namespace test_support {

MakerServices::MakerServices(std::string pki_folder)
    : dir_("tessaron-maker-services"), pki_folder_(std::move(pki_folder)) {
  const char* shared = std::getenv("TESSARON_TEST_SERVICES");
  files_ = shared != nullptr ? shared : "";
}

MakerServices::~MakerServices() {
  Stop();
}

// The services run on the Linux side and report Linux paths; Wine shows the whole Linux tree as
// drive Z:.
std::string MakerServices::ServicesPath(const std::string& path) const {
  if (path.empty() || path[0] != '/') {
    return path;
  }
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    c = c == '/' ? '\\' : c;
  }
  return windows;
}

std::string MakerServices::LogTail() const {
  return "(see the services' log of the test run)";
}

bool MakerServices::Start() {
  if (Running()) {
    return true;
  }
  if (files_.empty()) {
    return Fail("TESSARON_TEST_SERVICES is not set: the Windows tests run under scripts/test-wine");
  }
  if (!WriteConfig()) {
    return Fail("cannot write the config file in " + files_);
  }
  if (!ReadReady()) {
    return Fail("no ready file of the maker services in " + files_);
  }
  ClearRequests();
  pid_ = 1;  // attached
  error_.clear();
  return true;
}

// The run's instance listens on its own fixed ports.
void MakerServices::UsePorts(int http_port, int https_port) {
  http_port_ = http_port;
  https_port_ = https_port;
}

void MakerServices::Stop() {
  if (pid_ <= 0) {
    return;
  }
  ClearRules();
  ClearRequests();
  pid_ = -1;
  ports_.clear();
}

// Schannel matches certificates by DNS name only, so the services are reached as localhost.
std::string MakerServices::HostPort(Listener listener) const {
  return "localhost:" + std::to_string(Port(listener));
}

}  // namespace test_support

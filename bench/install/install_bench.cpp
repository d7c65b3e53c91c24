// Benchmark: the whole installation of a product package of about 100 MB from the loopback maker
// services over https. Install::Run with the announced SHA-256 (checked while downloading) and
// the package check, the same run without a digest, the package check alone, and the `curl`
// command followed by `unzip`, taking turns; prints the medians, the cost that the digest and the
// check add to a run, and the ratio to curl + unzip. The fixed pauses of a run (the registration's
// 500 ms) are not made. With --mb-per-s the server sends at about that rate, as over a network;
// without it, as fast as loopback allows (the server then competes with the installer for the
// processor). Build without sanitizers to measure.
//
//   install_bench [--size-mb N] [--runs N] [--mb-per-s N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/install/bench_tools.h"
#include "install/install.h"
#include "install/package_check.h"
#include "platform/posix/system_root.h"
#include "platform/sha256.h"
#include "product/product_values.h"
#include "product/service_endpoints.h"
#include "tests/support/maker_services.h"
#include "util/pause.h"

namespace {

namespace fs = std::filesystem;
using Clock = bench::Clock;
using test_support::Listener;
using test_support::Rule;

constexpr char kTarget[] = "C:\\Program Files (x86)\\Tessaron Pellomar Transfer";
constexpr char kPackageCopy[] = "C:\\bench\\package.zip";

std::string FileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  platform::Sha256 digest;
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    digest.Update(block.data(), static_cast<std::size_t>(in.gcount()));
  }
  return digest.FinishHex();
}

}  // namespace

int main(int argc, char** argv) {
  int sizeMb = 100;
  int runs = 5;
  int rate = 0;  // MB/s; 0: as fast as it goes
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--size-mb") == 0) {
      sizeMb = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--runs") == 0) {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--mb-per-s") == 0) {
      rate = std::max(0, std::atoi(argv[i + 1]));
    }
  }
  test_support::MakerServices services;
  const std::string root = services.Folder() + "/root";
  setenv("TESSARON_SYSTEM_ROOT", root.c_str(), 1);
  platform::posix::ResetSystemRootForTesting();
  const std::string product =
      platform::posix::SystemRoot() + "/drive_c/Program Files (x86)/Tessaron Pellomar Transfer";
  const std::string package = services.Folder() + "/package.zip";
  const std::string script =
      std::string(TESSARON_SOURCE_DIR) + "/tools/maker-services/make_sample_package.py";
  // Half of the sample's content is incompressible: twice the size in content makes a package
  // of about the size asked for.
  if (!bench::RunProgram(
          {"python3", script, "--out", package, "--size-mb", std::to_string(2 * sizeMb)}) ||
      !services.Start()) {
    std::fprintf(stderr, "install bench: cannot make the package or start the services: %s\n",
                 services.Error().c_str());
    return 1;
  }
  std::printf(
      "install bench: a package of %.1f MB over loopback https, %s, %d runs each, taking turns\n",
      static_cast<double>(fs::file_size(package)) / (1024.0 * 1024.0),
      rate > 0 ? ("sent at about " + std::to_string(rate) + " MB/s").c_str()
               : "sent as fast as it goes",
      runs);
  fs::create_directories(root + "/drive_c/bench");
  fs::copy_file(package, root + "/drive_c/bench/package.zip");
  const std::string url = services.Url(Listener::kHttps, "/products/p.zip");
  const std::string digest = FileSha256(package);
  // A paced server sends 1 MiB pieces with a pause after each.
  services.Configure("/products/p.zip", rate > 0
                                            ? Rule().BodyFile(package).Slow(1 << 20, 1000 / rate)
                                            : Rule().BodyFile(package));
  for (const char* report : {"/install_start", "/install_end"}) {
    services.Configure(report, Rule().Body(R"({"code":0,"msg":"ok"})"));
  }
  Endpoints().versionHost = services.HostPort(Listener::kHttp);
  Endpoints().downloadHost = services.HostPort(Listener::kHttps);
  Endpoints().statsHost = services.HostPort(Listener::kHttps);
  Endpoints().webHost = services.HostPort(Listener::kHttps);
  Endpoints().extraCaPem = services.CaBundlePem();
  SetPauseHook([](int) {});
  g_installBaseDir = "C:\\Program Files (x86)";

  const auto answer = [&](bool withDigest) {
    services.Configure("/getversion",
                       Rule().Body(R"({"code":0,"durl":")" + url + R"(","newver":"9.0")" +
                                   (withDigest ? R"(,"sha256":")" + digest + "\"" : "") + "}"));
  };
  const std::string curlOut = services.Folder() + "/curl.zip";
  const std::string unzipped = services.Folder() + "/unzipped";
  struct Contestant {
    const char* name;
    std::function<bool()> run;
    std::vector<double> seconds;
  };
  std::vector<Contestant> contestants = {
      {"Install::Run, digest and check",
       [&] {
         answer(true);
         return Install::Instance().Run(kTarget);
       },
       {}},
      {"Install::Run, no digest",
       [&] {
         answer(false);
         return Install::Instance().Run(kTarget);
       },
       {}},
      {"curl + unzip",
       [&] {
         return bench::RunProgram({"curl", "-s", "-f", "--cacert", services.CaBundlePath(), "-o",
                                   curlOut, url}) &&
                bench::RunProgram({"unzip", "-q", "-o", curlOut, "-d", unzipped});
       },
       {}},
  };
  for (int run = 0; run < runs; ++run) {
    for (std::size_t turn = 0; turn < contestants.size(); ++turn) {
      // Rotate who goes first, so no contestant always meets a warmer system.
      Contestant& contestant =
          contestants[(turn + static_cast<std::size_t>(run)) % contestants.size()];
      fs::remove_all(product);
      fs::remove_all(unzipped);
      fs::remove(curlOut);
      const auto start = Clock::now();
      if (!contestant.run()) {
        std::fprintf(stderr, "install bench: %s failed\n", contestant.name);
        return 1;
      }
      contestant.seconds.push_back(bench::SecondsSince(start));
      std::printf("run %d  %-32s %7.3f s\n", run + 1, contestant.name, contestant.seconds.back());
    }
  }
  std::vector<double> check;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    if (!CheckPackage(platform::InputFile::Open(kPackageCopy)).usable) {
      std::fprintf(stderr, "install bench: the package check refused the package\n");
      return 1;
    }
    check.push_back(bench::SecondsSince(start));
  }

  // Other programs on the machine slow some runs down: the fastest run of each, and the median
  // of the differences within one round, are steadier than plain medians.
  const auto& with = contestants[0].seconds;
  const auto& noDigest = contestants[1].seconds;
  std::vector<double> differences;
  for (std::size_t i = 0; i < with.size(); ++i) {
    differences.push_back(with[i] - noDigest[i]);
  }
  const double checkOnly = bench::Median(check);
  const double peer = bench::Median(contestants[2].seconds);
  std::printf(
      "medians: with digest and check %.3f s, without a digest %.3f s, the check alone "
      "%.2f ms, curl + unzip %.3f s\n",
      bench::Median(with), bench::Median(noDigest), checkOnly * 1e3, peer);
  std::printf(
      "fastest: with digest and check %.3f s, without a digest %.3f s, curl + unzip "
      "%.3f s\n",
      bench::Fastest(with), bench::Fastest(noDigest), bench::Fastest(contestants[2].seconds));
  // The run without both is the run without a digest less the check.
  const double withoutBoth = bench::Median(noDigest) - checkOnly;
  const double added = bench::Median(differences) + checkOnly;
  const double addedFastest = bench::Fastest(with) - (bench::Fastest(noDigest) - checkOnly);
  std::printf(
      "added by the digest and the check: %.1f ms = %.2f%% of the run without them "
      "(median of paired differences); fastest runs: %.1f ms = %.2f%% (target <= 5%%)\n",
      added * 1e3, added / withoutBoth * 100.0, addedFastest * 1e3,
      addedFastest / (bench::Fastest(noDigest) - checkOnly) * 100.0);
  std::printf("ratio to curl + unzip: %.3f with digest and check, %.3f without (medians)\n",
              bench::Median(with) / peer, withoutBoth / peer);
  return 0;
}

// Download throughput: the same file fetched over loopback https by HttpClient::DownloadFile and
// by the curl command, alternating, several runs. Prints each run and the ratio of the median
// throughputs (ours / curl).
//
//   download_bench [--size-mb N] [--runs N]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "net/http_client.h"
#include "platform/posix/system_root.h"
#include "product/service_endpoints.h"
#include "tests/support/maker_services.h"

namespace {

using Clock = std::chrono::steady_clock;

// Serves one generated file over loopback https and fetches it in turns with HttpClient and curl,
// comparing the median throughputs. MakeFile fills a single 1 MiB block and writes it repeatedly
// until the size is reached. The file, the server, its rule and the extra CA must all be in place
// before the first download. Each result is checked for success and for its full size before its
// rate counts, and the first failure ends the benchmark.
bool MakeFile(const std::string& path, long long size) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  unsigned state = 12345;
  for (char& c : block) {
    state = state * 1103515245u + 12345u;
    // Takes the top byte of the 32-bit state, because the low bits of such a generator repeat
    // after short periods. Unsigned overflow in the step above wraps and is well defined.
    c = static_cast<char>(state >> 24);
  }
  for (long long written = 0; written < size; written += static_cast<long long>(block.size())) {
    const auto n = static_cast<std::streamsize>(
        std::min<long long>(static_cast<long long>(block.size()), size - written));
    out.write(block.data(), n);
  }
  return static_cast<bool>(out);
}

// Opens the file at its end, so the position is its size. A file that cannot be opened gives -1,
// which never equals the expected size, a multiple of 1 MiB.
long long FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<long long>(in.tellg()) : -1;
}

// Runs the curl command; true when it exited 0.
bool RunCurl(const std::string& url, const std::string& ca, const std::string& out) {
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("curl", "curl", "-s", "-f", "--cacert", ca.c_str(), "-o", out.c_str(), url.c_str(),
           static_cast<char*>(nullptr));
    // Reached only when curl could not be started. _exit leaves the child without flushing the
    // output buffers copied from the parent or running its exit handlers.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sorts its own copy, so the caller's order stays as it was. Five values give index 2; for 90 and
// 110 the result is their mean, 100.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
  long long sizeMb = 200;
  int runs = 5;
  // Options are read in pairs of name and value: a last name without a value is ignored, and an
  // unknown name is skipped together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--size-mb") == 0) {
      sizeMb = std::atoll(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--runs") == 0) {
      runs = std::atoi(argv[i + 1]);
    }
  }
  test_support::MakerServices services;
  const std::string root = services.Folder() + "/root";
  setenv("TESSARON_SYSTEM_ROOT", root.c_str(), 1);
  platform::posix::ResetSystemRootForTesting();

  const std::string body = services.Folder() + "/package.bin";
  const long long size = sizeMb * 1024 * 1024;
  std::printf("download bench: %lld MB over loopback https, %d runs each, alternating\n", sizeMb,
              runs);
  if (!MakeFile(body, size) || !services.Start()) {
    std::fprintf(stderr, "download bench: cannot prepare the file or start the server: %s\n",
                 services.Error().c_str());
    return 1;
  }
  services.Configure("/package.zip", test_support::Rule().BodyFile(body));
  Endpoints().extraCaPem = services.CaBundlePem();
  const std::string url = services.Url(test_support::Listener::kHttps, "/package.zip");
  const std::string oursWindows = "C:\\Users\\Public\\ours.bin";
  // The same file as oursWindows, by its native path; the two must be changed together, or the
  // size check looks in the wrong place.
  const std::string oursNative = root + "/drive_c/Users/Public/ours.bin";
  const std::string curlOut = services.Folder() + "/curl.bin";

  std::vector<double> ours;
  std::vector<double> theirs;
  const double megabytes = static_cast<double>(size) / (1024.0 * 1024.0);
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool oursFirst = run % 2 == 0;
      // In run 0 turn 0 is ours and turn 1 is curl; in run 1 turn 0 compares true with false, so
      // curl goes first.
      const bool doOurs = (turn == 0) == oursFirst;
      // Both outputs are removed before timing, so a file left by an earlier turn cannot pass the
      // size check.
      std::remove(oursNative.c_str());
      std::remove(curlOut.c_str());
      const auto start = Clock::now();
      const bool ok = doOurs ? HttpClient::DownloadFile(url, oursWindows) == 0
                             : RunCurl(url, services.CaBundlePath(), curlOut);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      const long long got = FileSize(doOurs ? oursNative : curlOut);
      if (!ok || got != size) {
        std::fprintf(stderr, "download bench: %s download failed (%lld bytes)\n",
                     doOurs ? "our" : "curl's", got);
        return 1;
      }
      const double rate = megabytes / seconds;
      (doOurs ? ours : theirs).push_back(rate);
      std::printf("run %d %-5s %8.1f MB/s\n", run + 1, doOurs ? "ours" : "curl", rate);
    }
  }
  // These are rates, not times, so a ratio above 1 means that our download is the faster one.
  const double ratio = Median(ours) / Median(theirs);
  std::printf("median: ours %.1f MB/s, curl %.1f MB/s\n", Median(ours), Median(theirs));
  std::printf("throughput ratio (ours / curl): %.3f (target >= 0.95)\n", ratio);
  return 0;
}

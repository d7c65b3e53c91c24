// Benchmark: deleting a previous installation of 20,000 files in nested folders with
// CleanTargetFolder against `rm -r` on the same tree, alternating, and printing the ratio.
// Build without sanitizers to measure. Usage: clean_bench [runs] [parent folder of the tree]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/target_preparation.h"
#include "platform/posix/system_root.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTopFolders = 20;
constexpr int kSubfolders = 10;
constexpr int kFilesPerFolder = 100;  // 20 * 10 * 100 = 20,000 files
constexpr char kProductFolder[] = "C:\\Program Files (x86)\\Tessaron Pellomar Transfer";

void PlantTree(const std::string& root) {
  const std::string content(700, 'x');
  for (int top = 0; top < kTopFolders; ++top) {
    for (int sub = 0; sub < kSubfolders; ++sub) {
      const std::string folder =
          root + "/module" + std::to_string(top) + "/part" + std::to_string(sub);
      std::filesystem::create_directories(folder);
      for (int file = 0; file < kFilesPerFolder; ++file) {
        std::ofstream(folder + "/resource_" + std::to_string(file) + ".dat") << content;
      }
    }
  }
  ::sync();  // both contestants start from written-back files
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs a program and waits for it; the time includes starting it, as a peer's use would.
bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Fastest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::string pattern = std::string(argc > 2 ? argv[2] : "/tmp") + "/tessaron-clean-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  ::setenv("TESSARON_SYSTEM_ROOT", root.c_str(), 1);
  const std::string product =
      platform::posix::SystemRoot() + "/drive_c/Program Files (x86)/Tessaron Pellomar Transfer";

  std::vector<double> ours;
  std::vector<double> rm;
  std::vector<double> start;
  bool ok = true;
  for (int run = 0; run < runs && ok; ++run) {
    // Alternate which contestant goes first, so neither always meets a warmer system.
    for (int turn = 0; turn < 2 && ok; ++turn) {
      const bool oursNow = (run + turn) % 2 == 0;
      PlantTree(product);
      const Clock::time_point begin = Clock::now();
      if (oursNow) {
        CleanTargetFolder(kProductFolder, true);
        ours.push_back(Seconds(begin));
        std::filesystem::remove_all(product);  // the folders, which it keeps
      } else {
        ok = Run({"rm", "-r", "--", product});
        rm.push_back(Seconds(begin));
      }
    }
    const Clock::time_point begin = Clock::now();
    ok = ok && Run({"true"});
    start.push_back(Seconds(begin));
  }
  std::filesystem::remove_all(root);
  if (!ok || ours.empty() || rm.empty()) {
    std::fprintf(stderr, "clean_bench: rm -r failed\n");
    return 1;
  }
  const double oursMedian = Median(ours);
  const double rmMedian = Median(rm);
  const double startMedian = Median(start);
  std::printf("files deleted per run: %d in %d folders; runs: %d\n",
              kTopFolders * kSubfolders * kFilesPerFolder, kTopFolders * (kSubfolders + 1), runs);
  std::printf("CleanTargetFolder  median %.1f ms, fastest %.1f ms\n", oursMedian * 1e3,
              Fastest(ours) * 1e3);
  std::printf("rm -r              median %.1f ms, fastest %.1f ms (starting a program: %.1f ms)\n",
              rmMedian * 1e3, Fastest(rm) * 1e3, startMedian * 1e3);
  std::printf("ratio of the fastest runs: %.3f\n", Fastest(ours) / Fastest(rm));
  std::printf("ratio ours/rm: %.3f (against rm without its start: %.3f; target <= 1.1)\n",
              oursMedian / rmMedian, oursMedian / std::max(1e-9, rmMedian - startMedian));
  return 0;
}

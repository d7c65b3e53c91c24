// Benchmark: deleting a previous installation of 20,000 files in nested folders with
// CleanTargetFolder, and the way an installation does it (setting the installation aside before
// the new one is unpacked, then removing the set-aside copy once the new one is complete),
// against `rm -r` on the same tree, taking turns, and printing the ratios.
// Build without sanitizers to measure. Usage: clean_bench [runs] [parent folder of the tree]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/install/bench_tools.h"
#include "install/package_paths.h"
#include "install/set_aside_copy.h"
#include "install/target_preparation.h"
#include "platform/posix/system_root.h"

namespace {

using Clock = bench::Clock;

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
  std::vector<double> setAside;  // moving the installation aside, before extraction
  std::vector<double> copyGone;  // setting aside, then removing the copy after the installation
  std::vector<double> rm;
  std::vector<double> start;
  bool ok = true;
  for (int run = 0; run < runs && ok; ++run) {
    // Take turns at going first, so nobody always meets a warmer system.
    for (int turn = 0; turn < 3 && ok; ++turn) {
      const int contestant = (run + turn) % 3;
      PlantTree(product);
      const Clock::time_point begin = Clock::now();
      if (contestant == 0) {
        CleanTargetFolder(kProductFolder, true);
        ours.push_back(bench::SecondsSince(begin));
        std::filesystem::remove_all(product);  // the folders, which it keeps
      } else if (contestant == 1) {
        SetAsideCopy copy(kProductFolder);
        ok = copy.Make(PackagePaths());
        setAside.push_back(bench::SecondsSince(begin));
        ok = ok && copy.MarkComplete() && copy.Remove();
        copyGone.push_back(bench::SecondsSince(begin));
      } else {
        ok = bench::RunProgram({"rm", "-r", "--", product});
        rm.push_back(bench::SecondsSince(begin));
      }
    }
    const Clock::time_point begin = Clock::now();
    ok = ok && bench::RunProgram({"true"});
    start.push_back(bench::SecondsSince(begin));
  }
  std::filesystem::remove_all(root);
  if (!ok || ours.empty() || rm.empty()) {
    std::fprintf(stderr, "clean_bench: rm -r or the set-aside failed\n");
    return 1;
  }
  const double rmMedian = bench::Median(rm);
  const double startMedian = bench::Median(start);
  std::printf("files deleted per run: %d in %d folders; runs: %d\n",
              kTopFolders * kSubfolders * kFilesPerFolder, kTopFolders * (kSubfolders + 1), runs);
  std::printf(
      "rm -r                       median %7.1f ms, fastest %7.1f ms (starting a program: "
      "%.1f ms)\n",
      rmMedian * 1e3, bench::Fastest(rm) * 1e3, startMedian * 1e3);
  for (const auto& [name, times] :
       {std::pair<const char*, const std::vector<double>*>{"CleanTargetFolder", &ours},
        {"set aside", &setAside},
        {"set aside + copy removed", &copyGone}}) {
    const double median = bench::Median(*times);
    std::printf(
        "%-27s median %7.1f ms, fastest %7.1f ms; ratio to rm -r %.3f (fastest %.3f, "
        "against rm -r without its start %.3f)\n",
        name, median * 1e3, bench::Fastest(*times) * 1e3, median / rmMedian,
        bench::Fastest(*times) / bench::Fastest(rm),
        median / std::max(1e-9, rmMedian - startMedian));
  }
  std::printf("target: CleanTargetFolder and set aside + copy removed <= 1.1 times rm -r\n");
  return 0;
}

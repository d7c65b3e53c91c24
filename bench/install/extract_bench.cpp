// Benchmark: extracting a product package of about 300 MB in 3,000 files of mixed sizes with
// PackageExtractor against `unzip -q -o`, alternating, and printing the time ratio and our peak
// memory. Each extraction runs in a child process (ours is this program re-executed in
// --extract mode), so the peak memory is that of our extraction alone.
// Build without sanitizers to measure. Usage: extract_bench [runs]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "install/package_extractor.h"
#include "platform/posix/system_root.h"

// Packs a generated tree with zip under a temporary system root, then times how long this
// program's own child process and unzip take to unpack it. The parent sets TESSARON_SYSTEM_ROOT
// before it asks for the system root, and the children inherit it through environ, so the C: paths
// of the --extract child belong to the same tree that the parent fills and empties. Spawn gives
// back both the exit status and the resource usage, which is where the peak memory comes from. A
// failed run ends the loop, and the temporary folder is removed before the medians are worked out.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 30;
constexpr int kFilesPerFolder = 100;  // 3,000 files
constexpr char kPackage[] = "C:\\bench\\package.zip";
constexpr char kProductFolder[] = "C:\\Program Files (x86)\\Tessaron Pellomar Transfer";

// Mixed sizes: mostly small files, some medium, a few large; about 300 MB in all.
std::size_t FileSize(int n, std::mt19937& random) {
  // Multiples of 30 are also multiples of 6, so this test has to come first. Of 3,000 files, 100
  // are large (about 157 MB together), 400 medium (about 102 MB) and 2,400 small (about 50 MB).
  if (n % 30 == 0) {
    return std::uniform_int_distribution<std::size_t>(1u << 20, 2u << 20)(random);
  }
  if (n % 6 == 0) {
    return std::uniform_int_distribution<std::size_t>(100u << 10, 400u << 10)(random);
  }
  return std::uniform_int_distribution<std::size_t>(512, 40u << 10)(random);
}

// Half the files compress like program text and resources, half like already packed media.
std::string FileData(std::size_t size, bool compressible, std::mt19937& random) {
  static const char* const kWords[] = {
      "transfer ", "device ",   "backup ", "photo ", "message ", "contact ", "0x7f3a ",  "error ",
      "\n",        "settings ", "=",       "true ",  "{ ",       "} ",       "android ", "return "};
  std::string data;
  // The loops below stop after the piece that reaches size. The longest word has 9 characters, so
  // they overshoot by at most 8, and the 16 spare bytes avoid a reallocation.
  data.reserve(size + 16);
  if (compressible) {
    while (data.size() < size) {
      data += kWords[random() % std::size(kWords)];
    }
  } else {
    while (data.size() < size) {
      const auto value = static_cast<std::uint32_t>(random());
      data.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
  }
  // Cuts off the overshoot, so that the file has exactly the size drawn for it.
  data.resize(size);
  return data;
}

// Returns the exit code of the program, or -1 when it cannot be started or waited for or was ended
// by a signal. wait4 reports the usage of this one child; a null usage leaves it out.
int Spawn(const std::vector<std::string>& arguments, struct rusage* usage) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) {
    // The pointers lead into the caller's strings, which stay alive until the child has ended; the
    // cast is there because posix_spawnp takes char* pointers.
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  if (wait4(pid, &status, 0, usage) != pid) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Builds the tree and packs it with the zip command (deflate, default level).
bool MakePackage(const std::string& root, std::uint64_t& bytes) {
  const std::string source = root + "/package-source";
  // The fixed seed repeats the same draws in each benchmark run. Size, compressibility and content
  // come from this one generator in turn, so an added or reordered draw changes all the files
  // after it.
  std::mt19937 random(20261216);
  bytes = 0;
  for (int folder = 0; folder < kFolders; ++folder) {
    const std::string dir = source + "/module" + std::to_string(folder) + "/res";
    fs::create_directories(dir);
    for (int file = 0; file < kFilesPerFolder; ++file) {
      const int n = folder * kFilesPerFolder + file;
      const std::size_t size = FileSize(n, random);
      const std::string data = FileData(size, random() % 2 == 0, random);
      std::ofstream(dir + "/item_" + std::to_string(file) + ".dat", std::ios::binary) << data;
      bytes += data.size();
    }
  }
  fs::create_directories(root + "/drive_c/bench");
  const std::string zip = root + "/drive_c/bench/package.zip";
  // zip runs inside the source folder so that the entries get relative names such as
  // module0/res/item_0.dat. The path of the archive is absolute and does not depend on this.
  fs::current_path(source);
  const int status = Spawn({"zip", "-q", "-r", zip, "."}, nullptr);
  // Steps out of the source folder before it is deleted, so the process does not stay in a removed
  // directory.
  fs::current_path(root);
  fs::remove_all(source);
  return status == 0;
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
  // This is the child's side of the benchmark. It must be handled before the argument is read as a
  // number of runs, and its exit code is what Spawn reports to the parent.
  if (argc == 2 && std::string(argv[1]) == "--extract") {
    return PackageExtractor().Extract(kPackage, kProductFolder) ? 0 : 1;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  // An absolute path, so the program can still be started again after MakePackage has changed the
  // current folder.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  char pattern[] = "/var/tmp/tessaron-extract-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  setenv("TESSARON_SYSTEM_ROOT", root.c_str(), 1);
  platform::posix::SystemRoot();  // the skeleton: drive C: and its known folders
  std::uint64_t bytes = 0;
  std::printf("extract_bench: making the package...\n");
  if (!MakePackage(root, bytes)) {
    std::fprintf(stderr, "extract_bench: zip failed\n");
    fs::remove_all(root);
    return 1;
  }
  const std::string zip = root + "/drive_c/bench/package.zip";
  const std::string ours = root + "/drive_c/Program Files (x86)/Tessaron Pellomar Transfer";
  const std::string theirs = root + "/drive_c/unzip-target";
  std::printf("package: %d files, %.1f MB unpacked, %.1f MB packed; %d runs each\n",
              kFolders * kFilesPerFolder, static_cast<double>(bytes) / 1e6,
              static_cast<double>(fs::file_size(zip)) / 1e6, runs);

  std::vector<double> ourTimes;
  std::vector<double> unzipTimes;
  long peakKb = 0;
  bool failed = false;
  for (int run = 0; run < 2 * runs && !failed; ++run) {
    // Each pair of runs holds one of ours and one of unzip, so 2 * runs gives both the same count.
    // Run 2 is even but 2 / 2 is odd, so unzip goes first in that pair.
    const bool oursNow = (run % 2 == 0) == (run / 2 % 2 == 0);  // ours, unzip, unzip, ours, ...
    // Both targets are emptied before the clock starts, so neither program overwrites old files
    // and the deletion is not timed.
    fs::remove_all(ours);
    fs::remove_all(theirs);
    fs::create_directories(oursNow ? ours : theirs);
    struct rusage usage {};
    const auto start = Clock::now();
    const int status = oursNow ? Spawn({self, "--extract"}, &usage)
                               : Spawn({"unzip", "-q", "-o", zip, "-d", theirs}, &usage);
    // Includes starting the child process, for both programs alike.
    const double seconds = Seconds(Clock::now() - start);
    if (status != 0) {
      std::fprintf(stderr, "extract_bench: %s failed (%d)\n", oursNow ? "ours" : "unzip", status);
      failed = true;
    }
    (oursNow ? ourTimes : unzipTimes).push_back(seconds);
    if (oursNow) {
      // Linux gives ru_maxrss in KiB, hence the division by 1024 when it is printed. The highest
      // value of all our runs is kept.
      peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    std::printf("  %-18s %.3f s\n", oursNow ? "PackageExtractor" : "unzip -q -o", seconds);
  }
  fs::remove_all(root);
  if (failed) {
    return 1;
  }
  std::sort(ourTimes.begin(), ourTimes.end());
  std::sort(unzipTimes.begin(), unzipTimes.end());
  // For an even count this is the slower of the two middle times: with 4 runs it is index 2, the
  // third fastest. Both programs are treated the same way.
  const double ourMedian = ourTimes[ourTimes.size() / 2];
  const double unzipMedian = unzipTimes[unzipTimes.size() / 2];
  std::printf(
      "median: PackageExtractor %.3f s, unzip %.3f s, ratio ours/unzip %.3f (target <= 1)\n",
      ourMedian, unzipMedian, ourMedian / unzipMedian);
  std::printf("peak memory of our extraction: %.1f MB (target < 32 MB)\n",
              static_cast<double>(peakKb) / 1024.0);
  return 0;
}

// Durability and concurrency of hive writes, with real processes: a writer killed at random
// moments, and in every fourth round halfway through writing the new hive, never leaves a broken
// hive, and writers in two processes lose no value.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "platform/posix/hive_format.h"
#include "platform/posix/hive_write_fault.h"
#include "tests/platform/registry_test_support.h"

namespace {

using namespace std::literals;
using platform::RegistryKey;
using platform::RegistryRoot;

constexpr std::size_t kBigSize = 256 * 1024;

// The data of write number `n`: the number, then bytes that depend on it throughout.
std::vector<std::uint8_t> BigData(std::uint32_t n) {
  std::vector<std::uint8_t> data(kBigSize);
  for (std::size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<std::uint8_t>((i * 31 + n * 7) >> 2);
  }
  for (int b = 0; b < 4; ++b) {
    data[b] = static_cast<std::uint8_t>(n >> (8 * b));
  }
  return data;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

class RegistryConcurrencyTest : public RegistryFixture {};

TEST_F(RegistryConcurrencyTest, KilledWriterNeverLeavesABrokenHive) {
  RegistryKey key;
  CreateKey("Software\\Durable", key);
  ASSERT_EQ(SetString(key, "before", "kept\0"s), platform::kRegOk);
  std::random_device seedSource;
  const unsigned seed = seedSource();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::uint32_t lastSeen = 0;
  int killedMidWrite = 0;  // rounds that left a temp file: the kill came during a write
  int halfwayRounds = 0;
  for (int round = 0; round < 40; ++round) {
    // The writer of such a round ends itself halfway through its third write, whatever the
    // machine's speed; in the others the kill comes at a random moment.
    const bool halfway = round % 4 == 3;
    halfwayRounds += halfway;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      RegistryKey writer;
      if (RegistryKey::Open(RegistryRoot::kLocalMachine, "Software\\Durable",
                            platform::RegistryAccess::kAll, writer) != platform::kRegOk) {
        _exit(1);
      }
      int writes = 0;
      if (halfway) {
        platform::posix::SetHiveWriteFaultForTesting([&writes](auto, const auto&) {
          if (++writes == 3) {
            raise(SIGKILL);
          }
          return 0;
        });
      }
      for (std::uint32_t n = lastSeen + 1; n < lastSeen + 1000; ++n) {
        const auto data = BigData(n);
        if (writer.SetValueA("big", platform::kRegBinary, data.data(), data.size()) !=
            platform::kRegOk) {
          _exit(2);
        }
        (void)!write(ready[1], "w", 1);  // one byte per completed write
      }
      _exit(0);
    }
    close(ready[1]);
    // Kill at a random moment of a write cycle: the cycle's length is measured between two
    // completed writes, so the moment spreads over the whole cycle on a fast or slow machine.
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    const auto first = std::chrono::steady_clock::now();
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    const auto cycle = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now() - first)
                           .count();
    const long long delay =
        std::uniform_int_distribution<long long>(0, std::max<long long>(cycle, 1) - 1)(random);
    const timespec pause{static_cast<time_t>(delay / 1'000'000'000),
                         static_cast<long>(delay % 1'000'000'000)};
    if (!halfway) {
      nanosleep(&pause, nullptr);
      kill(pid, SIGKILL);
    }
    close(ready[0]);
    const int status = WaitForExit(pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer failed";

    const std::string text = HiveText("HKEY_LOCAL_MACHINE");
    const bool tempLeft =
        access((Root() + "/registry/HKEY_LOCAL_MACHINE.reg.tmp").c_str(), F_OK) == 0;
    killedMidWrite += tempLeft;
    ASSERT_TRUE(tempLeft || !halfway) << "round " << round << " ended during a write";
    platform::posix::HiveParseReport report;
    const auto hive = platform::posix::ParseHive(text, "HKEY_LOCAL_MACHINE", &report);
    ASSERT_TRUE(report.headerFound) << "round " << round;
    ASSERT_EQ(report.skippedLines, 0u) << "round " << round;
    ASSERT_EQ(platform::posix::FormatHive(hive, "HKEY_LOCAL_MACHINE"), text)
        << "the file is exactly one complete state";
    const auto* durable = hive.FindKey(u"Software\\Durable");
    ASSERT_NE(durable, nullptr);
    ASSERT_EQ(durable->values.size(), 2u);
    EXPECT_EQ(durable->values[0].name, u"before");
    const auto& big = durable->values[1].data;
    ASSERT_EQ(big.size(), kBigSize);
    const std::uint32_t n =
        big[0] | (big[1] << 8) | (big[2] << 16) | (static_cast<std::uint32_t>(big[3]) << 24);
    ASSERT_EQ(big, BigData(n)) << "round " << round;
    ASSERT_GT(n, lastSeen + 1) << "two writes of the round were complete before the kill";
    if (halfway) {
      ASSERT_EQ(n, lastSeen + 2) << "the third write of the round never reached the hive";
    }
    lastSeen = n;
  }
  RecordProperty("killed_mid_write", killedMidWrite);
  std::printf("killed mid-write in %d of 40 rounds\n", killedMidWrite);
  EXPECT_GE(killedMidWrite, halfwayRounds);
  // The hive still takes writes after all those deaths (no lock or temp file left in the way).
  EXPECT_EQ(SetString(key, "after", "ok\0"s), platform::kRegOk);
  EXPECT_EQ(Query(key, "after"), "ok\0"s);
}

TEST_F(RegistryConcurrencyTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValues = 120;
  RegistryKey key;
  CreateKey("Software\\Shared", key);
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (const char* prefix : {"first", "second"}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(start[1]);
      char go = 0;
      (void)!read(start[0], &go, 1);  // both begin when the parent closes the pipe
      RegistryKey writer;
      if (RegistryKey::Create(RegistryRoot::kLocalMachine, "Software\\Shared", writer) !=
          platform::kRegOk) {
        _exit(1);
      }
      for (int i = 0; i < kValues; ++i) {
        const std::string name = std::string(prefix) + std::to_string(i);
        const std::string data = name + " data" + '\0';
        if (writer.SetValueA(name, platform::kRegSz, data.data(), data.size()) !=
            platform::kRegOk) {
          _exit(2);
        }
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  for (const pid_t pid : children) {
    const int status = WaitForExit(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::uint32_t count = 0;
  ASSERT_EQ(key.ValueCount(count), platform::kRegOk);
  EXPECT_EQ(count, 2u * kValues);
  for (const char* prefix : {"first", "second"}) {
    for (int i = 0; i < kValues; ++i) {
      const std::string name = std::string(prefix) + std::to_string(i);
      EXPECT_EQ(Query(key, name), name + " data" + '\0');
    }
  }
}

TEST_F(RegistryConcurrencyTest, ThreadsWritingAtOnceLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kValues = 40;
  RegistryKey key;
  CreateKey("Software\\Threads", key);
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      RegistryKey writer;
      // Each thread creates its own sub-key too, so key creation races with value writes.
      const std::string sub = "Software\\Threads\\T" + std::to_string(t);
      if (RegistryKey::Create(RegistryRoot::kLocalMachine, sub, writer) != platform::kRegOk ||
          RegistryKey::Open(RegistryRoot::kLocalMachine, "Software\\Threads",
                            platform::RegistryAccess::kWrite, writer) != platform::kRegOk) {
        ++failures[t];
        return;
      }
      for (int i = 0; i < kValues; ++i) {
        const std::string name = "t" + std::to_string(t) + "v" + std::to_string(i);
        if (writer.SetValueA(name, platform::kRegDword, &i, sizeof i) != platform::kRegOk) {
          ++failures[t];
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  std::uint32_t count = 0;
  ASSERT_EQ(key.ValueCount(count), platform::kRegOk);
  EXPECT_EQ(count, static_cast<std::uint32_t>(kThreads * kValues));
  for (int t = 0; t < kThreads; ++t) {
    RegistryKey sub;
    EXPECT_EQ(
        RegistryKey::Open(RegistryRoot::kLocalMachine, "Software\\Threads\\T" + std::to_string(t),
                          platform::RegistryAccess::kRead, sub),
        platform::kRegOk);
  }
}

}  // namespace

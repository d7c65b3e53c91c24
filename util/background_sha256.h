// A SHA-256 digest taken on a thread of its own, so hashing a download overlaps with receiving
// it instead of adding to it. Bytes are copied into blocks and handed over in order; at most a
// few blocks wait, so memory stays bounded however fast the bytes come.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BackgroundSha256 {
 public:
  BackgroundSha256();
  // Stops the thread; a digest not finished is dropped.
  ~BackgroundSha256();
  BackgroundSha256(const BackgroundSha256&) = delete;
  BackgroundSha256& operator=(const BackgroundSha256&) = delete;

  // Adds bytes to the digest (copied; waits while too many blocks are pending).
  void Update(const void* data, std::size_t size);
  // Forgets everything added: a new digest starts.
  void Reset();
  // Waits until everything added is hashed and returns the digest in 64 lower-case hexadecimal
  // digits (empty when the system's cryptography failed); a new digest starts.
  std::string FinishHex();

  // The size of a block handed to the thread, and how many may wait.
  static constexpr std::size_t kBlockSize = 1 << 20;
  static constexpr std::size_t kPendingBlocks = 8;

 private:
  // One piece of work for the thread, done in the order given.
  struct Job {
    enum class Kind { kData, kReset, kFinish, kStop } kind = Kind::kData;
    std::vector<char> data;
  };

  void HandOver(Job job);
  void Work();

  std::vector<char> block_;  // being filled by Update, on the caller's thread
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::size_t finished_ = 0;  // digests finished by the thread
  std::string lastDigest_;
  std::thread thread_;
};

// The digest thread and the hand-over of blocks to it.
#include "util/background_sha256.h"

#include <algorithm>

#include "platform/sha256.h"

// Cuts incoming bytes into blocks and queues them with the reset, finish and stop requests, so one
// thread handles them in call order. The caller fills block_ without a lock; the queue, finished_
// and lastDigest_ are shared under mutex_, and changed_ signals both ways. thread_ is declared
// last, so the members Work uses exist before it starts.
BackgroundSha256::BackgroundSha256() : thread_([this] { Work(); }) {
  block_.reserve(kBlockSize);
}

BackgroundSha256::~BackgroundSha256() {
  // The stop request queues behind pending jobs, so the join waits until those blocks are hashed.
  HandOver({Job::Kind::kStop, {}});
  thread_.join();
}

void BackgroundSha256::HandOver(Job job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.size() < kPendingBlocks; });
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void BackgroundSha256::Update(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // Given 1.5 MiB and an empty block, the first pass hands over 1 MiB and the second leaves 0.5
    // MiB in block_.
    const std::size_t n = std::min(size, kBlockSize - block_.size());
    block_.insert(block_.end(), bytes, bytes + n);
    bytes += n;
    size -= n;
    if (block_.size() == kBlockSize) {
      HandOver({Job::Kind::kData, std::move(block_)});
      block_ = std::vector<char>();
      block_.reserve(kBlockSize);
    }
  }
}

void BackgroundSha256::Reset() {
  block_.clear();
  HandOver({Job::Kind::kReset, {}});
}

std::string BackgroundSha256::FinishHex() {
  if (!block_.empty()) {
    HandOver({Job::Kind::kData, std::move(block_)});
    block_ = std::vector<char>();
    block_.reserve(kBlockSize);
  }
  std::unique_lock lock(mutex_);
  // Read before the job is queued, so an earlier digest's count cannot end the wait.
  const std::size_t wanted = finished_ + 1;
  changed_.wait(lock, [this] { return jobs_.size() < kPendingBlocks; });
  jobs_.push_back({Job::Kind::kFinish, {}});
  changed_.notify_all();
  changed_.wait(lock, [&] { return finished_ >= wanted; });
  return lastDigest_;
}

void BackgroundSha256::Work() {
  platform::Sha256 digest;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
      changed_.notify_all();  // room for the caller
    }
    switch (job.kind) {
      case Job::Kind::kData:
        digest.Update(job.data.data(), job.data.size());
        break;
      case Job::Kind::kReset:
        digest.Reset();
        break;
      case Job::Kind::kFinish: {
        // Computed outside the lock; only publishing the result needs it.
        std::string hex = digest.FinishHex();
        const std::lock_guard lock(mutex_);
        lastDigest_ = std::move(hex);
        ++finished_;
        changed_.notify_all();
        break;
      }
      case Job::Kind::kStop:
        return;
    }
  }
}

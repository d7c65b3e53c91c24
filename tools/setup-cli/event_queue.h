// Hands the installation's notifications from the worker thread to the main thread, in the order
// they were made, none dropped.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

struct InstallEvent {
  enum class Kind { kStage, kProgress, kFinished } kind;
  int value;  // stage code, progress value, or 1/0 for a finished run's result
};

class EventQueue {
 public:
  void Push(InstallEvent event) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(event);
    }
    ready_.notify_one();
  }

  // Blocks until an event is there and takes it.
  InstallEvent Pop() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !events_.empty(); });
    InstallEvent event = events_.front();
    events_.pop_front();
    return event;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<InstallEvent> events_;
};

// Work handed to a window's thread from any thread: kept in order, none dropped while the window
// lives. Each batch is run by one backend wake-up on the user-interface thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace toolkit {

class Backend;

class PostQueue : public std::enable_shared_from_this<PostQueue> {
 public:
  // Thread-safe. Queues task; the first task after a drain asks the backend for a wake-up.
  void Post(std::function<void()> task);
  // Starts delivering through backend (user-interface thread); queued tasks get a wake-up.
  void Attach(Backend* backend);
  // Stops delivering: tasks not run yet are dropped (the window is gone).
  void Close();

 private:
  void Drain();

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  Backend* backend_ = nullptr;
  bool wake_pending_ = false;
  bool closed_ = false;
};

}  // namespace toolkit

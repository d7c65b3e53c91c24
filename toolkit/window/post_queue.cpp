// Work handed to a window's thread from any thread.
#include "toolkit/window/post_queue.h"

#include "toolkit/window/backend.h"

namespace toolkit {

void PostQueue::Post(std::function<void()> task) {
  Backend* wake = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_)
      return;
    tasks_.push_back(std::move(task));
    if (backend_ && !wake_pending_) {
      wake_pending_ = true;
      wake = backend_;
    }
  }
  if (wake)
    wake->Wake([self = shared_from_this()] { self->Drain(); });
}

void PostQueue::Attach(Backend* backend) {
  Backend* wake = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    backend_ = backend;
    closed_ = false;
    if (backend_ && !tasks_.empty() && !wake_pending_) {
      wake_pending_ = true;
      wake = backend_;
    }
  }
  if (wake)
    wake->Wake([self = shared_from_this()] { self->Drain(); });
}

void PostQueue::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  backend_ = nullptr;
  tasks_.clear();
}

void PostQueue::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(tasks_);
    wake_pending_ = false;
  }
  // Tasks posted while this batch runs get their own wake-up, which the backend runs after this
  // one, so the order holds across batches.
  for (auto& task : batch) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (closed_)
        return;
    }
    task();
  }
}

}  // namespace toolkit

#pragma once
// The one thread-safe hand-over point: other threads (ads, HTTP, jobs) post work here and the
// game thread runs it at the start of the next frame.
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/Log.h"

namespace pc {

class MainThreadQueue {
 public:
  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
  }
  // Game thread: runs everything posted so far, in order.
  void Drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(pending_);
    }
    // One failing item is reported and the rest of the batch still runs.
    for (auto& work : batch) {
      try {
        work();
      } catch (const std::exception& e) {
        log::Error("Work handed to the game thread failed: {}", e.what());
      } catch (...) {
        log::Error("Work handed to the game thread failed with an unknown error");
      }
    }
  }
  bool Empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace pc

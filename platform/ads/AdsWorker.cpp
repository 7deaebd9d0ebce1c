#include "platform/ads/AdsWorker.h"

#include "platform/core/Log.h"

namespace pc::ads {

AdsWorker::AdsWorker() : thread_([this](std::stop_token stop) { Run(stop); }) {}

AdsWorker::~AdsWorker() {
  thread_.request_stop();
  wake_.notify_all();
}

void AdsWorker::After(double delay, std::function<void()> task) {
  std::lock_guard lock(mutex_);
  // Due strictly later than now when a delay is asked, so it never lands in the advance under way.
  tasks_.emplace(clock_ + (delay > 0 ? delay : 0), std::move(task));
}

double AdsWorker::Now() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

void AdsWorker::Advance(double seconds) {
  std::unique_lock lock(mutex_);
  clock_ += seconds > 0 ? seconds : 0;
  advancing_ = true;
  // Most frames have nothing due: waking the worker then would only cost two thread switches.
  if (Due()) wake_.notify_all();
  caughtUp_.wait(lock, [this] { return !Due() && !busy_; });
  advancing_ = false;
}

void AdsWorker::Run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!wake_.wait(lock, stop, [this] { return Due(); })) {
      caughtUp_.notify_all();
      return;
    }
    auto task = std::move(tasks_.begin()->second);
    tasks_.erase(tasks_.begin());
    busy_ = true;
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      log::Error("The ads service's thread stopped a task on an error: {}", e.what());
    }
    lock.lock();
    busy_ = false;
    caughtUp_.notify_all();
  }
}

}  // namespace pc::ads

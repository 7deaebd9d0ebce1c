#pragma once
// The ads service's own thread. Its clock moves only when the game thread advances it, by the
// frame's unscaled time; each advance runs, on the worker, every task that has come due and
// waits until they are done. So loads take their latency in the game's real time (a fixed step
// headless), and the same run reports the same things in the same frames every time.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace pc::ads {

class AdsWorker {
 public:
  AdsWorker();
  ~AdsWorker();  // pending tasks are dropped
  AdsWorker(const AdsWorker&) = delete;
  AdsWorker& operator=(const AdsWorker&) = delete;

  // Runs `task` on the worker once the clock has moved `delay` seconds on (at the next advance
  // for 0). Any thread.
  void After(double delay, std::function<void()> task);
  // Game thread: moves the clock and returns when every task due by then has run.
  void Advance(double seconds);
  double Now() const;
  bool IsWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Run(std::stop_token stop);
  bool Due() const { return advancing_ && !tasks_.empty() && tasks_.begin()->first <= clock_; }

  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable caughtUp_;
  std::multimap<double, std::function<void()>> tasks_;  // by due time, then in order given
  double clock_ = 0;
  bool advancing_ = false;
  bool busy_ = false;
  std::jthread thread_;  // last: stopped and joined first
};

}  // namespace pc::ads

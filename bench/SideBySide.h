#pragma once
// Two ways of doing the same work (ours, and the bare library's) timed in turns within one
// benchmark: a batch of one, then a batch of the other. A change in the machine's load while it
// runs (other builds, the disk) then weighs on both alike, and their ratio holds on a busy
// machine where two separate benchmarks would drift apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace pc::bench {

class SideBySide {
 public:
  // Runs `ours` `batch` times, then `bare` as often, timing each batch.
  template <class Ours, class Bare>
  void Turn(int batch, Ours&& ours, Bare&& bare) {
    oursSeconds_ += Time(batch, ours);
    bareSeconds_ += Time(batch, bare);
    done_ += batch;
  }

  // Counters "ours/s" and "bare/s" (operations per second of each) and "ratio" (ours over
  // bare's rate: above 1, ours is faster).
  void Report(benchmark::State& state) const {
    const double done = static_cast<double>(done_);
    state.counters["ours/s"] = oursSeconds_ > 0 ? done / oursSeconds_ : 0.0;
    state.counters["bare/s"] = bareSeconds_ > 0 ? done / bareSeconds_ : 0.0;
    state.counters["ratio"] = oursSeconds_ > 0 ? bareSeconds_ / oursSeconds_ : 0.0;
  }

 private:
  template <class F>
  static double Time(int n, F& f) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  double oursSeconds_ = 0, bareSeconds_ = 0;
  int64_t done_ = 0;
};

}  // namespace pc::bench

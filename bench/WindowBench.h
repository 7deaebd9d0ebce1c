#pragma once
// The windowed game for a benchmark: opened without vsync so frames run as fast as they draw,
// and timed one whole frame (events, the world's step, scene and UI, swap) an iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/WindowRun.h"

namespace pc::bench {

// The run, or nullptr with the benchmark skipped when no window opens.
inline std::unique_ptr<WindowRun> OpenUnsynced(GameOptions game, benchmark::State& state) {
  WindowRunOptions options;
  options.window.vsync = false;
  std::string error;
  auto run = WindowRun::Open(std::move(game), options, error);
  if (!run) state.SkipWithError(("no window: " + error).c_str());
  return run;
}

// One frame an iteration (until the run ends), then the counter "fps".
inline void TimeFrames(WindowRun& run, benchmark::State& state) {
  for (auto _ : state)
    if (!run.Frame()) break;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace pc::bench

#pragma once
// What the window benchmarks share: opening the game's window without vsync, and what a frame
// cost as counters that do not depend on how busy the machine is (draw calls, flushes, triangles,
// mesh parts culled as out of view) or depend on it less than the frame rate (process CPU).
#include <sys/resource.h>

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/WindowRun.h"
#include "platform/window/SceneRenderer.h"

// The game in a window, frames as fast as they come; nullptr (the benchmark skipped) without one.
inline std::unique_ptr<WindowRun> OpenBenchWindow(benchmark::State& state, const GameOptions& game) {
  WindowRunOptions options;
  options.window.vsync = false;
  std::string error;
  auto run = WindowRun::Open(game, options, error);
  if (!run) state.SkipWithError(("no window: " + error).c_str());
  return run;
}

inline void AddDrawCounters(benchmark::State& state, const pc::SceneDrawStats& stats) {
  state.counters["draws"] = stats.draws;
  state.counters["flushes"] = stats.flushes;
  state.counters["triangles"] = stats.triangles;
  state.counters["culled"] = stats.culled;
}

// CPU time of the whole process (the software rasteriser's threads included), in ms.
inline double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

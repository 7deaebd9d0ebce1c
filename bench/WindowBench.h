#pragma once
// What the window benchmarks share: the windowed game opened without vsync so frames run as
// fast as they draw, timed one whole frame (events, the world's step, scene and UI, swap) an
// iteration, and what a frame cost as counters that do not depend on how busy the machine is
// (draw calls, flushes, triangles, mesh parts culled as out of view) or depend on it less than
// the frame rate (process CPU).
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/WindowRun.h"
#include "platform/window/SceneRenderer.h"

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

inline void AddDrawCounters(benchmark::State& state, const SceneDrawStats& stats) {
  state.counters["draws"] = stats.draws;
  state.counters["flushes"] = stats.flushes;
  state.counters["triangles"] = stats.triangles;
  state.counters["culled"] = stats.culled;
}

// "scale": the share of the window's width the last scene was drawn at.
inline void AddSceneScale(benchmark::State& state, WindowRun& run) {
  state.counters["scale"] = static_cast<double>(run.Scene().LastStats().scenePixels.x) /
                            static_cast<double>(std::max(run.Window().DrawableSize().x, 1));
}

// Frames for the scene's scale to settle where the machine holds the frame rate, before timing.
constexpr int kScaleSettleFrames = 150;

// CPU time of the whole process (the software rasteriser's threads included), in ms.
inline double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One frame an iteration (until the run ends), then the counters "fps" and "cpu_ms/frame". Never
// inlined, so that callgrind can count the timed frames alone
// (--collect-atstart=no --toggle-collect='pc::bench::TimeFrames*').
[[gnu::noinline]] inline void TimeFrames(WindowRun& run, benchmark::State& state) {
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state)
    if (!run.Frame()) break;
  const auto frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cpu_ms/frame"] = (ProcessCpuMs() - cpuBefore) / frames;
}

// With PESTCONTROL_BENCH_SHOTS naming a folder, the last frame is saved there as `name`.png, so
// the view measured can be looked at and compared before and after a change.
inline void SaveShotIfAsked(WindowRun& run, const std::string& name) {
  const char* dir = std::getenv("PESTCONTROL_BENCH_SHOTS");
  if (!dir || !*dir) return;
  std::string error;
  if (!run.Screenshot(std::filesystem::path(dir) / (name + ".png"), error))
    std::fprintf(stderr, "bench screenshot %s: %s\n", name.c_str(), error.c_str());
}

}  // namespace pc::bench

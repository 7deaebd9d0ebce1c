#pragma once
// What the last window frame cost the renderer, as benchmark counters that do not depend on how
// busy the machine is: draw calls, flushes, triangles, mesh parts culled as out of view.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "platform/window/SceneRenderer.h"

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

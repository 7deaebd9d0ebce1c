// The window in the real game: frames per second of the living room at 1280x720 with the spray
// mist in the air and the mosquitoes buzzing, at the default quality level (2). Skipped without
// a display. Two cores of software rendering, e.g.:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24"
//     build/bench/pestcontrol_bench --benchmark_filter=LivingRoom
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "bench/WindowBench.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;

void BM_WindowLivingRoomSpraying(benchmark::State& state) {
  std::string dataDir = (fs::temp_directory_path() / "pestcontrol-bench-XXXXXX").string();
  if (!mkdtemp(dataDir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  GameOptions game;
  game.dataDir = dataDir;
  game.startScene = "GamePlay";
  game.seed = 1;
  auto run = OpenBenchWindow(state, game);
  if (!run) return;
  pc::Console& console = run->GetGame().GetConsole();
  auto command = [&](const char* line) {
    pc::Console::Output out;
    console.Execute(line, out);
  };
  for (int i = 0; i < 10; ++i) run->Frame();
  command("call @GameManager ObjectiveOff");
  for (int i = 0; i < 10; ++i) run->Frame();
  command("goto /House/LivingRoom/CoffeeTable");
  command("aim /House/LivingRoom/Sofa");
  command("press /Canvas/Controls/ToolUI/SprayButton");
  for (int i = 0; i < 30; ++i) run->Frame();  // the mist fills out
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state)
    if (!run->Frame()) break;
  state.counters["cpu_ms/frame"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["quality"] = run->GetGame().GetWorld().QualityLevel();
  AddDrawCounters(state, run->Scene().LastStats());
  run.reset();
  std::error_code ec;
  fs::remove_all(dataDir, ec);
}
BENCHMARK(BM_WindowLivingRoomSpraying)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

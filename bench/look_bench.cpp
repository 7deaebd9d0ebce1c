// The window in the real game: frames per second of the living room at 1280x720 with the spray
// mist in the air and the mosquitoes buzzing, at the default quality level (2), as the player
// gets it (the scene's scale following the frame time) and with the scene held at full scale.
// The counter "scale" is the share of the window's width the last scene was drawn at. Skipped
// without a display. Two cores of software rendering, e.g.:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24"
//     build/bench/pestcontrol_bench --benchmark_filter=LivingRoom
#include <benchmark/benchmark.h>

#include "bench/ScratchDir.h"
#include "bench/WindowBench.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"

namespace {

void LivingRoomSpraying(benchmark::State& state, bool dynamicResolution) {
  const pc::bench::ScratchDir dataDir("pestcontrol-bench-");
  if (dataDir.Path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  GameOptions game;
  game.dataDir = dataDir.Path();
  game.startScene = "GamePlay";
  game.seed = 1;
  auto run = pc::bench::OpenUnsynced(game, state);
  if (!run) return;
  run->Scene().SetDynamicResolution(dynamicResolution);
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
  if (dynamicResolution)
    for (int i = 0; i < pc::bench::kScaleSettleFrames; ++i) run->Frame();
  pc::bench::TimeFrames(*run, state);
  state.counters["quality"] = run->GetGame().GetWorld().QualityLevel();
  pc::bench::AddDrawCounters(state, run->Scene().LastStats());
  pc::bench::AddSceneScale(state, *run);
  pc::bench::SaveShotIfAsked(*run, dynamicResolution ? "living-room-spraying" : "living-room-spraying-full-scale");
}

void BM_WindowLivingRoomSpraying(benchmark::State& state) { LivingRoomSpraying(state, true); }
void BM_WindowLivingRoomSprayingFullScale(benchmark::State& state) { LivingRoomSpraying(state, false); }
BENCHMARK(BM_WindowLivingRoomSpraying)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_WindowLivingRoomSprayingFullScale)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

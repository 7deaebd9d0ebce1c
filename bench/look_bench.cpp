// The window in the real game: frames per second of the living room at 1280x720 with the spray
// mist in the air and the mosquitoes buzzing, at the default quality level (2), as the player
// gets it (the scene's scale following the frame time), with the scene held at full scale and
// held at the level's least scale (the same pixels on a busy machine as on an idle one, so two
// builds compare by it). The counter "scale" is the share of the window's width the last scene
// was drawn at. Skipped
// without a display. Two cores of software rendering, e.g.:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24"
//     build/bench/pestcontrol_bench --benchmark_filter=LivingRoom
#include <benchmark/benchmark.h>

#include "bench/ScratchDir.h"
#include "bench/WindowBench.h"
#include "platform/console/Console.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"

namespace {

// How the scene's scale is set while timing.
enum class Scale { FollowsFrameTime, Full, Least };

void LivingRoomSpraying(benchmark::State& state, Scale scale) {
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
  run->Scene().SetDynamicResolution(scale == Scale::FollowsFrameTime);
  if (scale == Scale::Least) run->Scene().HoldScale(pc::QualitySettings::ForLevel(2).minRenderScale);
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
  if (scale != Scale::Full)  // held at the least scale it times the same moment as following
    for (int i = 0; i < pc::bench::kScaleSettleFrames; ++i) run->Frame();
  pc::bench::TimeFrames(*run, state);
  state.counters["quality"] = run->GetGame().GetWorld().QualityLevel();
  pc::bench::AddDrawCounters(state, run->Scene().LastStats());
  pc::bench::AddSceneScale(state, *run);
  const char* shot[] = {"living-room-spraying", "living-room-spraying-full-scale", "living-room-spraying-least-scale"};
  pc::bench::SaveShotIfAsked(*run, shot[static_cast<int>(scale)]);
}

void BM_WindowLivingRoomSpraying(benchmark::State& state) { LivingRoomSpraying(state, Scale::FollowsFrameTime); }
void BM_WindowLivingRoomSprayingFullScale(benchmark::State& state) { LivingRoomSpraying(state, Scale::Full); }
void BM_WindowLivingRoomSprayingLeastScale(benchmark::State& state) { LivingRoomSpraying(state, Scale::Least); }
BENCHMARK(BM_WindowLivingRoomSpraying)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_WindowLivingRoomSprayingFullScale)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_WindowLivingRoomSprayingLeastScale)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

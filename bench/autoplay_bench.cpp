// A whole activity-2 level played headless by the bot: how much faster than real time, and how
// much memory the run holds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "gameplay/PlayerPrefsManager.h"
#include "platform/core/Log.h"

namespace {

void BM_AutoplayActivityTwo(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "pestcontrol-bench-autoplay";
  double gameSeconds = 0;
  for (auto _ : state) {
    // Program start-up (log, store, content) is not part of the level: only the level's scene
    // load and its play are timed.
    state.PauseTiming();
    std::filesystem::remove_all(dataDir);
    GameOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    options.seed = 1;
    options.startScene = "MainMenu";
    options.autoplayActivities = 1;
    Game game(options);
    std::string error;
    if (!game.Start(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    PlayerPrefsManager::SetActivityPref(2);  // read when the level's scene starts
    state.ResumeTiming();
    game.GetWorld().LoadSceneNow("GamePlay");
    while (!game.GetWorld().QuitRequested() && game.GetWorld().Clock() < 1200) game.StepFrames(1);
    state.PauseTiming();
    gameSeconds = game.GetWorld().Clock();
    pc::log::TakeLines();
    state.ResumeTiming();
  }
  state.counters["game_seconds"] = gameSeconds;
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// Real time: a wait on another thread is part of what the player waits for, so it counts.
BENCHMARK(BM_AutoplayActivityTwo)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(15)->UseRealTime();

}  // namespace

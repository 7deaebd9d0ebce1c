/*
 * Turns the command line into GameOptions and picks one way to run: content check, mesh bake,
 * replay, window, autoplay or console. They are tested in that order, so the earlier one wins when
 * several are asked for. Runs without a window go through RunStarted, which starts a Game and
 * hands it to a callback; the content check needs no Game at all. Apart from parse errors, the
 * exit status is 0 for success, 1 for a run that failed and 2 for a missing display or a malformed
 * --screenshot-after.
 */
#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "app/Game.h"
#include "app/GameTypes.h"
#include "app/WindowRun.h"
#include "platform/content/ContentLibrary.h"
#include "platform/window/SdlHandles.h"
#include "platform/window/WindowConsole.h"

namespace {

// Needs no world and no settings store. The component types are registered here because
// Game::Start, which does it otherwise, is not called. Problems from opening the content and from
// checking it go into one list, and a single one makes the status 1.
int CheckContent(const GameOptions& options) {
  RegisterGameTypes();
  const auto dir = pc::FindContentDir(options.contentDir, options.binary);
  std::vector<std::string> errors;
  auto content = pc::ContentLibrary::Open(dir, errors);
  for (auto& e : content->CheckAll()) errors.push_back(std::move(e));
  for (const auto& e : errors) std::cout << e << '\n';
  std::cout << (errors.empty() ? "content ok: " : std::to_string(errors.size()) + " problem(s) in ") << dir.string()
            << '\n';
  return errors.empty() ? 0 : 1;
}

// Starts the game without a window and hands it to `run`; 1 when it does not start.
int RunStarted(const GameOptions& options, const std::function<int(Game&)>& run) {
  Game game(options);
  std::string error;
  if (!game.Start(error)) {
    std::cerr << "pestcontrol: " << error << '\n';
    return 1;
  }
  // The game outlives the callback, and its destructor then closes a journal being recorded,
  // before the status reaches the caller.
  return run(game);
}

// Takes its own copy of the options so that it can force a run without a window.
int BakeNavMeshes(GameOptions options) {
  options.headless = true;
  return RunStarted(options, [](Game& game) { return game.BakeNavMeshes(std::cout); });
}

// SDL falls back to its screenless drivers (offscreen, dummy) when there is no display; a player
// would see nothing, so only a driver chosen on purpose through SDL_VIDEODRIVER counts then.
// Returns SDL's video started on the display, held so that the window reuses it (starting it
// anew would connect to the display a second time), or null without a display.
std::unique_ptr<pc::SdlSubsystem> StartDisplay() {
  auto video = std::make_unique<pc::SdlSubsystem>(SDL_INIT_VIDEO);
  if (video->Failed()) return nullptr;
  // SDL returns null when no driver is active, and a std::string must not be built from null.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const bool screenless = driver == "offscreen" || driver == "dummy" || driver == "evdev";
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  // An empty variable counts as not chosen. Without a display SDL may settle on offscreen: that
  // gives null here, but with SDL_VIDEODRIVER=offscreen in the environment the run goes ahead.
  if (screenless && !(chosen && *chosen)) return nullptr;
  return video;
}

}  // namespace

// A bot that has not finished an activity in this much game time is stuck: stop it.
constexpr double kAutoplayGameSecondsLimit = 3 * 3600.0;

int RunMain(int argc, char** argv) {
  CLI::App app{"pestcontrol: a first-person pest-extermination game"};
  GameOptions options;
  // argc may be 0, and then there is no argv[0] to read.
  options.binary = argc > 0 ? argv[0] : "";
  bool checkContent = false;
  std::vector<std::string> exec;
  std::string dataDir, contentDir;
  uint32_t seed = 0;
  std::vector<std::string> screenshotAfter;
  app.add_flag("--headless", options.headless, "run without a window, driven by the console on stdin");
  app.add_option("--data-dir", dataDir, "where the settings store and the log live");
  app.add_option("--content", contentDir, "the content folder");
  // Longer frames would need more physics steps than a frame runs: the physics would fall behind.
  app.add_option("--dt", options.frameDelta, "seconds per frame in headless mode (at most 0.16)")
      ->check(CLI::Range(0.0001f, pc::World::kMaxSteadyDelta));
  auto* seedOption = app.add_option("--seed", seed, "seed of the random generator, for a repeatable run");
  app.add_option("--exec", exec, "console script(s) to run before standard input");
  app.add_flag("--strict", options.strict, "exit with status 1 when any console command failed");
  app.add_flag("--check-content", checkContent, "validate all content, list every problem, exit");
  bool bakeNavMesh = false;
  app.add_flag("--bake-navmesh", bakeNavMesh, "write the navigation mesh bake of every scene into the content, exit");
  app.add_option("--start-scene", options.startScene, "scene to start in (default: the start-up scene)");
  app.add_option("--screenshot-after", screenshotAfter,
                 "SECONDS FILE: in the window, save a screenshot after that much play, then quit")
      ->expected(2);
  bool autoplay = false;
  int autoplayActivities = 0;
  app.add_flag("--autoplay", autoplay, "a bot plays from the main menu, as a player would");
  app.add_option("--autoplay-activities", autoplayActivities, "with --autoplay: stop after N finished activities")
      ->check(CLI::NonNegativeNumber);
  std::string recordFile, replayFile;
  app.add_option("--record", recordFile, "write every input of this run to a journal FILE");
  app.add_option("--replay", replayFile, "play a journal FILE back headless, then print its last statehash")
      ->excludes(app.get_option("--record"));
  std::string autoplayShots;
  bool fixedRenderScale = false;
  app.add_flag("--fixed-render-scale", fixedRenderScale,
               "in the window: draw the scene at the quality level's own scale even when frames run late");
  app.add_option("--autoplay-shots", autoplayShots, "with --autoplay in the window: save the bot's moments as PNGs here");
  app.add_option("--remote-config", options.remoteConfig,
                 "URL of the configuration server (default: the content's remote-config.json)");
  app.add_option("--ads", options.ads, "how the ads stand-in answers: fill, nofill, slow or flaky")
      ->check(CLI::IsMember({"fill", "nofill", "slow", "flaky"}));
  try {
    // --help arrives here as an exception too; app.exit prints the fitting text and gives the
    // status, 0 for help.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  options.dataDir = dataDir;
  options.contentDir = contentDir;
  // Counting the option tells --seed 0 from no seed at all, which the value alone could not.
  if (seedOption->count()) options.seed = seed;
  for (const auto& f : exec) options.execFiles.emplace_back(f);
  // These two return before the autoplay, record and replay options are copied over, so those have
  // no effect on them.
  if (checkContent) return CheckContent(options);
  if (bakeNavMesh) return BakeNavMeshes(options);
  // --autoplay alone gives 0, a bot that plays until quit. --autoplay-activities without
  // --autoplay leaves -1, so there is no bot.
  if (autoplay) options.autoplayActivities = autoplayActivities;
  options.autoplayShots = autoplayShots;
  options.recordFile = recordFile;
  options.replayFile = replayFile;
  if (!replayFile.empty()) {
    // A replay runs headless even without --headless. The log goes to standard error while the
    // replay's answers go to standard output.
    options.headless = options.logToStderr = true;
    return RunStarted(options, [](Game& game) {
      // Registered without a window, so that a recorded line using one of these commands still
      // finds it.
      pc::AddWindowConsoleCommands(game.GetConsole(), nullptr, nullptr);
      return game.RunReplay(std::cout);
    });
  }

  if (!options.headless) {
    const auto display = StartDisplay();
    if (!display) {
      std::cerr << "pestcontrol: no display was found, so the game cannot open its window.\n"
                   "Run it without a window instead: ./run.sh --headless (commands on standard input,\n"
                   "or --exec FILE).\n";
      return 2;
    }
    WindowRunOptions window;
    window.fixedRenderScale = fixedRenderScale;
    if (!screenshotAfter.empty()) {
      try {
        // std::stof reads a leading number, so 5s counts as 5. Text without a number, or one out
        // of range, throws, and the -1 set below leads to the same message as a negative value.
        window.screenshotAfter = std::stof(screenshotAfter[0]);
      } catch (const std::exception&) {
        window.screenshotAfter = -1.0f;
      }
      // Written as a negation so that nan, which std::stof accepts, is refused as well: comparing
      // it with 0 is false.
      if (!(window.screenshotAfter >= 0.0f)) {
        std::cerr << "pestcontrol: --screenshot-after wants SECONDS (0 or more) then FILE\n";
        return 2;
      }
      window.screenshotAfterFile = screenshotAfter[1];
    }
    return RunWindowed(options, window);
  }
  options.logToStderr = true;
  return RunStarted(options, [autoplay](Game& game) {
    pc::AddWindowConsoleCommands(game.GetConsole(), nullptr, nullptr);  // "screenshot" answers that there is no window
    // The bot takes the place of the console: standard input and the --exec scripts are not read
    // in this mode.
    if (autoplay) return game.RunAutoplay(std::cout, kAutoplayGameSecondsLimit);
    return game.RunConsole(std::cin, std::cout);
  });
}

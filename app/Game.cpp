/*
 * Starts one run of the game and drives it frame by frame: from console lines, from the autoplay
 * bot or from a recorded journal. Start builds the parts in an order that matters: log, settings,
 * random seed, content, world, console, bot, recorder, and last the first scene. Frames outside a
 * replay go through Advance, which runs the before-frame hook, journals the frame and steps the
 * world. A replay steps the world itself from the journal's entries and compares state hashes on
 * the way. What the run was asked for sits in options_, part of which a replay overwrites before
 * it is used.
 */
#include "app/Game.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/Autoplay.h"
#include "app/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/console/StateHash.h"
#include "platform/content/EntityBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavMeshWorld.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "platform/ads/AdsService.h"
#include "platform/device/DeviceServices.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"

namespace fs = std::filesystem;

Game::Game(GameOptions options) : options_(std::move(options)) {}

Game::~Game() {
  // Both are missing when Start stopped early. The hash reads the world, so this has to come
  // before the resets below.
  if (recorder_ && world_) {
    // A finished journal ends on the state it reached, so its replay can check the whole run.
    recorder_->Command("statehash");
    recorder_->Hash(pc::FormatStateHash(pc::WorldStateHash(*world_)));
    recorder_->Close();
  }
  // Reverse order of creation: the bot's callback runs lines on the console, and the console was
  // built on the world.
  autoplay_.reset();
  console_.reset();
  world_.reset();
}

// An empty variable counts as unset. With XDG_DATA_HOME unset and HOME=/home/player the result is
// /home/player/.local/share/pestcontrol; with neither, a folder under the current directory.
fs::path Game::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "pestcontrol";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/pestcontrol";
  return fs::current_path() / "pestcontrol-data";
}

bool Game::Start(std::string& error) {
  const fs::path dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  pc::log::Configure(dataDir / "pestcontrol.log", options_.logToStderr);
  pc::log::Info("pestcontrol starting; data in {}", dataDir.string());
  // Has to come before the seed and the scene are used, because a replay replaces both with the
  // recorded ones here.
  if (!OpenSettings(dataDir, error)) return false;
  // Seeded before the world exists, so whatever its set-up and the first scene draw from the
  // shared generator is repeatable too.
  if (options_.seed) pc::Random::Shared().Seed(*options_.seed);

  RegisterGameTypes();
  const fs::path contentDir = pc::FindContentDir(options_.contentDir, options_.binary);
  std::vector<std::string> errors;
  content_ = pc::ContentLibrary::Open(contentDir, errors);
  // Content problems are logged but do not stop the start; a start-up scene that fails to load
  // does, further down.
  for (const auto& e : errors) pc::log::Error("{}", e);

  world_ = std::make_unique<pc::World>();
  pc::PlatformOptions platform;
  platform.headless = options_.headless;
  pc::AddPlatformSystems(*world_, platform);
  // Fixed steps and journals promise the same run every time: background jobs may not finish at
  // whatever frame the machine's speed gives them.
  world_->GetScheduler().SetWaitForJobs(options_.headless || !options_.recordFile.empty());
  if (auto* nav = world_->GetSystem<pc::NavMeshWorld>()) nav->UseBakes(NavMeshBakeFolder(contentDir));
  pc::InstallContent(*world_, content_);
  ConfigureRemoteServices(contentDir);

  pc::Console::Host host;
  host.frameDelta = options_.frameDelta;
  // Frames asked for by a console command take the same path as others, so they run the hook and
  // reach the journal.
  host.stepFrames = [this](int n) { StepFrames(n); };
  console_ = std::make_unique<pc::Console>(*world_, host);
  pc::AddPlatformConsoleCommands(*console_);

  // Zero also makes a bot, one without a limit on activities; -1 makes none, which is also what a
  // replay sets.
  if (options_.autoplayActivities >= 0) {
    autoplay_ = std::make_unique<Autoplay>(options_.autoplayActivities, [this](const std::string& line) {
      pc::Console::Output out;
      console_->Execute(line, out);
    });
    // There is one hook slot, so a later SetBeforeFrame would replace the bot. When the bot is
    // done, Quit is requested before the step, and that last frame is still played.
    SetBeforeFrame([this](pc::World& w) {
      autoplay_->BeforeFrame(w);
      if (autoplay_->Done()) w.Quit();
    });
  }
  // Failure shows only as a non-empty `error`, so the caller must pass in an empty string. The
  // journal opens before the scene loads, so it holds the settings as they were before the scene
  // could change them.
  StartRecording(error);
  if (!error.empty()) return false;
  if (!world_->LoadSceneNow(options_.startScene)) {
    error = "the start-up scene \"" + options_.startScene + "\" did not load from " + contentDir.string();
    return false;
  }
  return true;
}

// A normal run opens the settings file in the data folder. A replay reads its journal instead and
// fills a store in memory, so nothing is written to that file.
bool Game::OpenSettings(const fs::path& dataDir, std::string& error) {
  if (options_.replayFile.empty()) {
    pc::SettingsStore::SetActive(pc::SettingsStore::OpenFile(dataDir / "settings.db"));
    return true;
  }
  // A replay starts from what the recording started with, and leaves the player's settings alone.
  replay_ = std::make_unique<pc::Journal>();
  std::string why;
  // A journal that cannot be read stops the start, while one without an end line is still played
  // as far as it goes.
  if (!pc::ReadJournalFile(options_.replayFile.string(), *replay_, why)) {
    error = "the journal is refused: " + why;
    return false;
  }
  if (!replay_->complete) pc::log::Warning("replay: {} has no end line: the recorded run stopped early", options_.replayFile.string());
  options_.seed = replay_->start.seed;
  options_.startScene = replay_->start.scene;
  options_.frameDelta = replay_->start.frameDelta;
  options_.autoplayActivities = -1;  // the bot's moves are in the journal
  auto store = pc::SettingsStore::OpenInMemory();
  // Each setting goes back under the type it was recorded with; one that is neither Int nor Float
  // is stored as a string.
  for (const auto& [key, v] : replay_->start.prefs) {
    if (v.type == pc::StoredValue::Type::Int) store->SetInt(key, v.intValue);
    else if (v.type == pc::StoredValue::Type::Float) store->SetFloat(key, v.floatValue);
    else store->SetString(key, v.text);
  }
  pc::SettingsStore::SetActive(std::move(store));
  return true;
}

// Installs the console observer in every run and opens the journal only when a record file is
// named. The first callback marks a line as running and journals it; the second clears the mark
// and, after a successful statehash, journals its answer as the value a replay has to match.
void Game::StartRecording(std::string& error) {
  console_->SetObserver({[this](std::string_view line) {
                           inCommand_ = true;
                           if (recorder_) recorder_->Command(line);
                         },
                         [this](std::string_view line, const pc::Console::Output& out, bool ok) {
                           inCommand_ = false;
                           std::string_view rest = line;
                           if (recorder_ && ok && !out.empty() && pc::Console::NextWord(rest) == "statehash")
                             recorder_->Hash(out.front());
                         }});
  if (options_.recordFile.empty()) return;
  // Everything a replay needs to begin from the same point: seed, scene, frame length and the
  // current settings.
  pc::JournalStart start{options_.seed, options_.startScene, options_.frameDelta, pc::SettingsStore::Active().Entries()};
  recorder_ = std::make_unique<pc::JournalWriter>();
  if (!recorder_->Open(options_.recordFile.string(), start, error)) {
    // Without a writer, Advance, the console observer and the destructor skip journaling.
    recorder_.reset();
    return;
  }
  if (auto* ui = world_->GetSystem<pc::UiSystem>())
    ui->SetPointerObserver([this](std::string_view what, glm::vec2 px, int pointer) {
      // No null test is needed for recorder_: this observer is installed only once the journal is
      // open.
      if (!inCommand_) recorder_->Pointer(what, px, pointer);  // a console line's own are replayed with it
    });
}

// Needs a Start with a replay file, which sets replay_. Entries run strictly in order: a statehash
// command leaves its answer in replayedHash, and the Hash entry after it is compared with that. If
// the console answers ab12 and the entry holds ab12 they match; with any other text the mismatch
// count grows, the replay goes on and the result is 1.
int Game::RunReplay(std::ostream& out) {
  pc::Input& input = pc::Input::Current();
  pc::Input::State recordedInput;
  std::string replayedHash;  // the replay's answer to the latest statehash
  uint64_t frames = 0;
  int mismatches = 0;
  for (const pc::JournalEntry& e : replay_->entries) {
    using Kind = pc::JournalEntry::Kind;
    switch (e.kind) {
      case Kind::Command: {
        pc::Console::Output lines;
        // A line that asked for three frames was journaled as the line followed by three Frame
        // entries. StepFrames does nothing during a replay, so those frames are played once, by
        // their own entries.
        console_->Execute(e.text, lines);
        for (const auto& l : lines) out << l << '\n';
        std::string_view rest = e.text;
        if (pc::Console::NextWord(rest) == "statehash" && !lines.empty()) replayedHash = lines.front();
        break;
      }
      case Kind::Pointer:
        if (auto* ui = world_->GetSystem<pc::UiSystem>()) {
          if (e.text == "down") ui->PointerDown(e.at, e.pointer);
          else if (e.text == "move") ui->PointerMove(e.at, e.pointer);
          else ui->PointerUp(e.at, e.pointer);
        }
        break;
      // Input and Screen entries play no frame; they set what the following frames see. The input
      // stays in force until the next Input entry.
      case Kind::Input: recordedInput = e.input; break;
      case Kind::Screen: pc::Screen::Current() = e.screen; break;
      case Kind::Frame:
        // Restored for each frame, since BeginFrame below ends the presses and look movement of
        // the frame just played.
        input.Restore(recordedInput);
        world_->Step(e.delta);
        input.BeginFrame();
        ++frames;
        break;
      case Kind::Hash:
        if (e.text != replayedHash) {
          ++mismatches;
          out << "replay: after " << frames << " frames the recording's statehash was " << e.text << ", the replay's is "
              << (replayedHash.empty() ? "missing" : replayedHash) << '\n';
        }
        break;
    }
  }
  out << "replay: " << frames << " frames played" << (replay_->complete ? "" : " (the recording stopped early)") << '\n';
  // This is the recording's last hash, not the replay's. The note beside it appears when any
  // comparison failed, even if the last one matched.
  const std::string last = replay_->LastHash();
  if (!last.empty()) out << "statehash " << last << (mismatches ? " (the replay differs)" : "") << '\n';
  out.flush();
  return mismatches ? 1 : 0;
}

// The remote configuration comes from the server named on the command line (which then counts as
// reachable), else from the content's embedded default.
void Game::ConfigureRemoteServices(const fs::path& contentDir) {
  if (auto* ads = world_->GetSystem<pc::ads::AdsService>()) {
    pc::ads::FillMode mode = pc::ads::FillMode::Fill;
    pc::ads::ParseFillMode(options_.ads, mode);
    ads->SetFillMode(mode);
  }
  auto* config = world_->GetSystem<pc::RemoteConfigService>();
  if (!config) return;
  if (options_.remoteConfig.empty()) {
    config->UseFile(contentDir / "remote-config.json");
  } else {
    config->UseServer(options_.remoteConfig);
    config->FinishCallsAtOnce(options_.headless);
    if (auto* device = world_->GetSystem<pc::DeviceServices>()) device->SetInternetReachable(true);
  }
}

// Loads the scenes one after another into the same world, because the bake works on the loaded
// scene. A scene that fails to load or bake turns the status to 1 without stopping the others; one
// without a surface is skipped silently.
int Game::BakeNavMeshes(std::ostream& out) {
  auto* nav = world_->GetSystem<pc::NavMeshWorld>();
  if (!nav) return 1;
  int status = 0;
  for (const std::string& scene : content_->SceneNames()) {
    if (!world_->LoadSceneNow(scene)) {
      out << scene << ": did not load\n";
      status = 1;
      continue;
    }
    if (!world_->FindOne<pc::NavMeshSurface>()) continue;
    std::string error;
    if (nav->BakeLoadedScene(error)) {
      out << scene << ": baked, " << nav->Mesh()->PolygonCount() << " polygons\n";
    } else {
      out << scene << ": " << error << '\n';
      status = 1;
    }
  }
  return status;
}

void Game::StepFrames(int frames) {
  if (replay_) return;  // a replay's frames come from its journal
  // Quit is tested before each frame: of 60 frames, if the tenth requests it, ten are played.
  for (int i = 0; i < frames && !world_->QuitRequested(); ++i) {
    Advance(options_.frameDelta);
    pc::Input::Current().BeginFrame();  // presses and look movement belong to the frame that saw them
  }
}

// The hook comes first so that the bot's inputs are in the snapshot that gets journaled, and the
// journal comes before the step so that it holds what the step is about to see. The input is not
// cleared here: the caller must call BeginFrame afterwards, as StepFrames and WindowRun::Frame do.
void Game::Advance(float delta) {
  if (beforeFrame_) beforeFrame_(*world_);
  if (recorder_) recorder_->Frame(pc::Input::Current().Snapshot(), pc::Screen::Current(), delta);
  world_->Step(delta);
}

// The limit is game time, not real time. With a limit of 10800 and the last activity finished at
// 500 s, the loop ends at 11300 s unless another one finishes first.
int Game::RunAutoplay(std::ostream& out, double maxGameSeconds) {
  size_t printed = 0;
  double lastFinished = world_->Clock();  // the limit counts from the last finished activity
  while (!world_->QuitRequested() && world_->Clock() - lastFinished < maxGameSeconds) {
    StepFrames(1);
    // `printed` counts the results already written, so each one is printed once, in the frame that
    // brought it.
    for (; autoplay_ && printed < autoplay_->Results().size(); ++printed) {
      out << autoplay_->Results()[printed] << std::endl;
      lastFinished = world_->Clock();
    }
  }
  for (; autoplay_ && printed < autoplay_->Results().size(); ++printed) out << autoplay_->Results()[printed] << std::endl;
  // A quit from elsewhere or the time limit leaves the bot unfinished, which gives status 1
  // whatever was won before.
  const bool finished = autoplay_ && autoplay_->Done();
  if (!finished) out << "autoplay: stopped after " << world_->Clock() << " s of game time" << std::endl;
  return finished && autoplay_->AllComplete() ? 0 : 1;
}

bool Game::RunLine(const std::string& line, std::ostream& out) {
  pc::Console::Output lines;
  const bool ok = console_->Execute(line, lines);
  for (const auto& l : lines) out << l << '\n';
  out.flush();
  // The flag is never cleared, so one failed line decides the exit status under --strict while the
  // following lines still run.
  if (!ok) anyFailed_ = true;
  return ok;
}

// Scripts run in the order given, then `in`. Quit is tested before each read, so a script that
// quits also skips the later scripts and `in`. An unreadable script counts as a failed command and
// the next one is tried.
int Game::RunConsole(std::istream& in, std::ostream& out) {
  std::string line;
  for (const auto& file : options_.execFiles) {
    std::ifstream script(file);
    if (!script) {
      out << "error: cannot read " << file.string() << '\n';
      anyFailed_ = true;
      continue;
    }
    while (!console_->QuitRequested() && std::getline(script, line)) RunLine(line, out);
  }
  while (!console_->QuitRequested() && std::getline(in, line)) RunLine(line, out);
  return anyFailed_ && options_.strict ? 1 : 0;
}

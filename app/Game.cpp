#include "app/Game.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/Autoplay.h"
#include "app/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/content/EntityBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavMeshWorld.h"
#include "platform/remoteconfig/RemoteConfigService.h"
#include "platform/ads/AdsService.h"
#include "platform/device/DeviceServices.h"
#include "platform/store/SettingsStore.h"

namespace fs = std::filesystem;

Game::Game(GameOptions options) : options_(std::move(options)) {}

Game::~Game() {
  autoplay_.reset();
  console_.reset();
  world_.reset();
}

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
  if (options_.seed) pc::Random::Shared().Seed(*options_.seed);

  pc::SettingsStore::SetActive(pc::SettingsStore::OpenFile(dataDir / "settings.db"));

  RegisterGameTypes();
  const fs::path contentDir = pc::FindContentDir(options_.contentDir, options_.binary);
  std::vector<std::string> errors;
  content_ = pc::ContentLibrary::Open(contentDir, errors);
  for (const auto& e : errors) pc::log::Error("{}", e);

  world_ = std::make_unique<pc::World>();
  pc::PlatformOptions platform;
  platform.headless = options_.headless;
  pc::AddPlatformSystems(*world_, platform);
  if (auto* nav = world_->GetSystem<pc::NavMeshWorld>()) nav->UseBakes(NavMeshBakeFolder(contentDir));
  pc::InstallContent(*world_, content_);
  ConfigureRemoteServices(contentDir);

  pc::Console::Host host;
  host.frameDelta = options_.frameDelta;
  host.stepFrames = [this](int n) { StepFrames(n); };
  console_ = std::make_unique<pc::Console>(*world_, host);
  pc::AddPlatformConsoleCommands(*console_);

  if (options_.autoplayActivities >= 0) {
    autoplay_ = std::make_unique<Autoplay>(options_.autoplayActivities);
    SetBeforeFrame([this](pc::World& w) {
      autoplay_->BeforeFrame(w);
      if (autoplay_->Done()) w.Quit();
    });
  }
  if (!world_->LoadSceneNow(options_.startScene)) {
    error = "the start-up scene \"" + options_.startScene + "\" did not load from " + contentDir.string();
    return false;
  }
  return true;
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
  for (int i = 0; i < frames && !world_->QuitRequested(); ++i) {
    Advance(options_.frameDelta);
    pc::Input::Current().BeginFrame();  // presses and look movement belong to the frame that saw them
  }
}

void Game::Advance(float delta) {
  if (beforeFrame_) beforeFrame_(*world_);
  world_->Step(delta);
}

int Game::RunAutoplay(std::ostream& out, double maxGameSeconds) {
  size_t printed = 0;
  while (!world_->QuitRequested() && world_->Clock() < maxGameSeconds) {
    StepFrames(1);
    for (; autoplay_ && printed < autoplay_->Results().size(); ++printed) out << autoplay_->Results()[printed] << std::endl;
  }
  for (; autoplay_ && printed < autoplay_->Results().size(); ++printed) out << autoplay_->Results()[printed] << std::endl;
  const bool finished = autoplay_ && autoplay_->Done();
  if (!finished) out << "autoplay: stopped after " << world_->Clock() << " s of game time" << std::endl;
  return finished && autoplay_->AllComplete() ? 0 : 1;
}

bool Game::RunLine(const std::string& line, std::ostream& out) {
  pc::Console::Output lines;
  const bool ok = console_->Execute(line, lines);
  for (const auto& l : lines) out << l << '\n';
  out.flush();
  if (!ok) anyFailed_ = true;
  return ok;
}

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

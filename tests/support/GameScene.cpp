/*
 * Sets up settings, a console and a hand-stepped world around one content scene, and answers
 * console lines and path queries against that world.
 */
#include "tests/support/GameScene.h"

#include <stdexcept>

#include "gameplay/PlayerPrefsManager.h"
#include "platform/PlatformTypes.h"

namespace pc::test {

GameScene::GameScene(const std::string& scene, int activity, float frameDelta) : w(frameDelta) {
  // Set before the load below, so a scene that reads the settings while loading finds this
  // activity.
  SettingsStore::SetActive(SettingsStore::OpenInMemory());
  PlayerPrefsManager::SetActivityPref(activity);
  Console::Host host;
  host.frameDelta = frameDelta;
  // Commands that step frames go through TestWorld::Frames, so input advances with them.
  host.stepFrames = [this](int n) { w.Frames(n); };
  console = std::make_unique<Console>(w.world(), host);
  AddPlatformConsoleCommands(*console);
  if (!w.LoadContentScene(scene)) throw std::runtime_error("scene " + scene + " did not load");
}

std::string GameScene::Run(const std::string& line) {
  Console::Output out;
  console->Execute(line, out);
  std::string joined;
  for (const auto& l : out) joined += (joined.empty() ? "" : "\n") + l;
  return joined;
}

bool GameScene::Active(const std::string& path) {
  Entity* e = w->FindPath(path);
  return e && e->ActiveInHierarchy();
}

}  // namespace pc::test

#pragma once
// The real content loaded headless, with a fresh in-memory settings store and a console on the
// same world, for timeline tests of the game's scenes.
#include <memory>
#include <string>

#include "platform/console/Console.h"
#include "platform/store/SettingsStore.h"
#include "tests/support/TestWorld.h"

namespace pc::test {

class GameScene {
 public:
  // Loads `scene` from content/ with the store's "Activity" set to `activity`.
  explicit GameScene(const std::string& scene, int activity = 0, float frameDelta = 0.01f);

  World& world() { return w.world(); }
  void Frames(int n) { w.Frames(n); }
  void Seconds(float s) { w.Seconds(s); }
  // Runs a console line; returns its answer lines joined with newlines.
  std::string Run(const std::string& line);
  Entity& At(const std::string& path) { return w.At(path); }  // fails the test when missing
  template <class T>
  T& Get(const std::string& path) { return w.Get<T>(path); }
  bool Active(const std::string& path);

  TestWorld w;
  std::unique_ptr<Console> console;
};

}  // namespace pc::test

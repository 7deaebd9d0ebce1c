#pragma once
// A small world for tests: every type registered, the platform systems added (headless), frames
// stepped by hand with a fixed delta, scenes built from JSON text or a content folder.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentLibrary.h"
#include "platform/core/World.h"

namespace pc::test {

class TestWorld {
 public:
  explicit TestWorld(float frameDelta = 0.01f, bool withSystems = true);
  ~TestWorld();

  World& world() { return *world_; }
  World* operator->() { return world_.get(); }
  float FrameDelta() const { return dt_; }

  void Frames(int n);
  // Steps whole frames until at least `seconds` of unscaled time have passed.
  void Seconds(float seconds);

  Entity& Create(std::string name, Entity* parent = nullptr) { return world_->CreateEntity(std::move(name), parent); }
  // The entity at a scene path, and a component of it; a missing one throws, failing the test.
  Entity& At(const std::string& path);
  template <class T>
  T& Get(const std::string& path) {
    T* c = At(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }

  // Builds a scene from JSON text (same format as content/scenes) and makes it the live scene.
  // On failure the errors are returned and the current scene stays.
  bool LoadSceneJson(std::string_view text, std::vector<std::string>* errors = nullptr);
  // Uses a content folder (content/ of the source tree by default) and loads a scene from it.
  bool LoadContentScene(const std::string& name, const std::string& contentDir = "");
  // Lets scenes from JSON text use the assets and templates of a content folder (content/ by default).
  void UseContent(const std::string& contentDir = "");
  const std::shared_ptr<ContentLibrary>& Content() const { return content_; }

 private:
  std::unique_ptr<World> world_;
  std::shared_ptr<ContentLibrary> content_;
  float dt_;
};

// The source tree's content folder.
std::string SourceContentDir();

}  // namespace pc::test

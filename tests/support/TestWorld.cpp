/*
 * Owns a world whose time advances in Frames, and fills it from inline JSON or a content folder.
 * An inline scene uses a temporary builder, which draws on the content chosen by an earlier
 * UseContent; a content scene installs the folder's own builder first. Both then go through
 * World::LoadSceneNow.
 */
#include "tests/support/TestWorld.h"

#include <cmath>

#include "app/GameTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/content/EntityBuilder.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/remoteconfig/RemoteConfigService.h"

namespace pc::test {

std::string SourceContentDir() { return PESTCONTROL_SOURCE_CONTENT; }

TestWorld::TestWorld(float frameDelta, bool withSystems) : dt_(frameDelta) {
  RegisterGameTypes();
  world_ = std::make_unique<World>();
  if (withSystems) AddPlatformSystems(*world_, PlatformOptions{});
}

TestWorld::~TestWorld() = default;

void TestWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    world_->Step(dt_);
    // Follows the step, so input set before calling Frames is still there for the first step.
    Input::Current().BeginFrame();
  }
}

// The small allowance keeps float error from adding a frame: a quotient of 10.00001 becomes
// 9.99991 and rounds up to 10, not 11.
void TestWorld::Seconds(float seconds) { Frames(static_cast<int>(std::ceil(seconds / dt_ - 1e-4))); }

Entity& TestWorld::At(const std::string& path) {
  Entity* e = world_->FindPath(path);
  if (!e) throw std::runtime_error("no entity at " + path);
  return *e;
}

bool TestWorld::LoadSceneJson(std::string_view text, std::vector<std::string>* errors) {
  std::vector<std::string> local;
  std::vector<std::string>& sink = errors ? *errors : local;
  json scene;
  if (std::string problem; !ParseContentJson(text, scene, problem)) {
    sink.push_back("fixture: " + problem);
    return false;
  }
  world_->SetSceneBuilder([&, scene](World& w, const std::string&, std::vector<Entity*>& roots) {
    EntityBuilder builder(w, content_.get(), sink);
    return builder.BuildScene(scene, "fixture.json", roots);
  });
  const bool ok = world_->LoadSceneNow("Fixture");
  // The fixture builder refers to locals: put the content's builder (or none) back.
  if (content_) InstallContent(*world_, content_);
  else world_->SetSceneBuilder(nullptr);
  // Empty when the caller passed a list, because `sink` then refers to that list.
  for (const auto& e : local) log::Error("{}", e);
  return ok;
}

bool TestWorld::LoadContentScene(const std::string& name, const std::string& contentDir) {
  UseContent(contentDir);
  return world_->LoadSceneNow(name);
}

void TestWorld::UseContent(const std::string& contentDir) {
  std::vector<std::string> errors;
  content_ = ContentLibrary::Open(contentDir.empty() ? SourceContentDir() : contentDir, errors);
  // Problems found on opening are logged and do not stop the install.
  for (const auto& e : errors) log::Error("{}", e);
  InstallContent(*world_, content_);
  // A world made without the platform systems may have no such service, and the file is then left
  // unused.
  if (auto* config = world_->GetSystem<RemoteConfigService>())
    config->UseFile(std::filesystem::path(contentDir.empty() ? SourceContentDir() : contentDir) / "remote-config.json");
}

}  // namespace pc::test

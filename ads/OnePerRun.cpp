#include "ads/OnePerRun.h"

#include "platform/core/World.h"

namespace ads {

bool KeepOnePerRun(pc::Component& component, const char* tag) {
  pc::World& world = component.GetWorld();
  pc::Entity& entity = component.GetEntity();
  if (world.FindByTag(tag).size() >= 2) {
    // Destroying the entity outright here would pull it from under the activation now running.
    entity.SetActive(false);
    world.Destroy(entity);
    return false;
  }
  world.MarkSurvivesSceneLoad(entity);
  return true;
}

}  // namespace ads

/*
 * Turns a pixel into the entity under it by casting a ray of unlimited length; camera and screen
 * size are looked up on each call, so changes to either are followed.
 */
#include "platform/window/WorldPicker.h"

#include <limits>

#include "platform/core/Layers.h"
#include "platform/core/Screen.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace pc {

Entity* PickWorld(World& world, glm::vec2 px) {
  const Camera* camera = Camera::Main(world);
  if (!camera) return nullptr;
  const Screen& screen = Screen::Current();
  const Ray ray = camera->ScreenPointToRay(px, static_cast<float>(screen.width), static_cast<float>(screen.height));
  RaycastHit hit;
  if (!Raycast(world, ray.origin, ray.direction, std::numeric_limits<float>::infinity(), layers::RaycastDefault(), hit))
    return nullptr;
  return hit.entity;
}

std::function<Entity*(glm::vec2)> MakeWorldPicker(World& world) {
  // The world is held by reference and must outlive the returned function.
  return [&world](glm::vec2 px) { return PickWorld(world, px); };
}

}  // namespace pc

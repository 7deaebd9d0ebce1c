#pragma once
// What a pointer on the world points at: a ray from the main camera through the pixel, cast
// with the physics layer (every layer but IgnoreRaycast). Installed as the UI's world picker.
#include <functional>

#include <glm/glm.hpp>

namespace pc {

class Entity;
class World;

// nullptr when there is no main camera or the ray hits nothing.
Entity* PickWorld(World& world, glm::vec2 px);
std::function<Entity*(glm::vec2)> MakeWorldPicker(World& world);

}  // namespace pc

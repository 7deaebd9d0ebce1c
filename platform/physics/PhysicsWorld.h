#pragma once
// The physics system of a world (Bullet): colliders, rigid bodies and character bodies, ray
// casts, trigger volumes. AddPhysicsSystem adds one to every world.
//
// Keeping in step with the scene: a collider joins when it activates and leaves when it
// deactivates or is destroyed. Before each physics step and before each ray cast, every
// collider whose entity code has moved is moved too, and kinematic bodies follow their entities;
// after the step, dynamic bodies move their entities.
//
// Trigger volumes, in each physics step (after the bodies have moved): a pair of colliders of
// which at least one is a trigger starts overlapping → every active and enabled component on
// the trigger's entity gets OnTriggerEnter(other) and every one on the other entity gets
// OnTriggerEnter(trigger). Enter comes once per entry; OnTriggerLeave when they stop
// overlapping. Any two colliders count, whatever their bodies (static, kinematic, dynamic,
// character). When either collider is deactivated, disabled or destroyed while they overlap,
// the leave notices go out at once, from inside that deactivation, to the components that are
// still active (the collider passed is still alive then); a collider that comes back enters
// again at the next step.
//
// Ray casts never hit the "IgnoreRaycast" layer, nor a box, sphere or capsule the ray starts
// inside (a MeshCollider's triangles are hit from either side); whether they hit triggers is
// SetRaysHitTriggers (default: they do).
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Geometry.h"
#include "platform/core/Layers.h"
#include "platform/core/System.h"
#include "platform/physics/PhysicsTypes.h"

namespace pc {

class World;
namespace detail {
struct PhysicsImpl;
struct PhysicsAccess;
}  // namespace detail

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // The physics system of `world`, or nullptr.
  static PhysicsWorld* Of(World& world);

  // The closest hit along `direction` (any length; normalised here) within maxDistance (an
  // infinite distance is clamped to kMaxRayDistance) on a layer of `mask`.
  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit) const;
  bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit) const;

  void SetRaysHitTriggers(bool hit);
  bool RaysHitTriggers() const;
  void SetGravity(glm::vec3 gravity);
  glm::vec3 Gravity() const;

  // Brings the physics world up to date with the scene now (ray casts and steps do it anyway).
  void SyncTransforms();

  // Counts, for tests and the console.
  size_t ColliderCount() const;
  size_t BodyCount() const;
  size_t TriggerPairCount() const;

  void PhysicsStep(World& world, float dt) override;

  static constexpr float kMaxRayDistance = 10000.0f;

 private:
  friend struct detail::PhysicsAccess;
  std::unique_ptr<detail::PhysicsImpl> impl_;
};

// Ray cast against the physics system of `world` (false when it has none).
bool Raycast(World& world, glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
             RaycastHit& hit);
bool Raycast(World& world, const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit);

}  // namespace pc

#pragma once
// A rigid body: makes the solid colliders on its own entity one body. A dynamic body is moved by
// gravity and forces and moves its entity after each physics step; a kinematic body follows its
// entity's transform (moved by code) and pushes dynamic bodies. Trigger colliders on the entity
// ride along. Colliders on child entities stay separate (they follow their own transforms).
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsTypes.h"

namespace pc {

namespace detail {
struct BodyState;
struct PhysicsAccess;
}  // namespace detail

class Rigidbody : public Component {
 public:
  static void Describe(TypeBuilder<Rigidbody>& t);
  Rigidbody();
  ~Rigidbody() override;

  PositiveFloat mass = 1.0f;
  bool isKinematic = false;
  bool useGravity = true;

  // Run-time switches (also through the fields: a changed field is applied at the next step).
  void SetKinematic(bool kinematic);
  void SetUseGravity(bool use);
  void SetMass(float mass);

  // World-space velocities. A kinematic body reports the speed of its last movement.
  glm::vec3 Velocity() const;
  void SetVelocity(glm::vec3 velocity);
  glm::vec3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(glm::vec3 velocity);
  // Changes the velocity at the next physics step; ignored by kinematic bodies.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  void WakeUp();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::PhysicsAccess;
  std::unique_ptr<detail::BodyState> state_;
  glm::vec3 velocity_{0.0f};         // last known (console), or waiting for the body to exist
  glm::vec3 angularVelocity_{0.0f};
  glm::vec3 pendingForce_{0.0f};     // newtons, applied over the next step
  glm::vec3 pendingVelocityChange_{0.0f};
  bool velocitySet_ = false;         // SetVelocity before the body existed
};

}  // namespace pc

/*
 * Keeps a body's settings and passes them to the physics system of its world, which the component
 * joins on activation and leaves on deactivation or destruction. Switches are stored in fields and
 * flagged to the owning system; velocities go straight to a live dynamic body, or wait in fields
 * until one is built. Forces are only summed here, so AddForce by itself moves nothing.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"

namespace pc {

using detail::PhysicsAccess;

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("useGravity", &Rigidbody::useGravity)
      .Private("velocity", &Rigidbody::velocity_)
      .Private("angularVelocity", &Rigidbody::angularVelocity_)
      .Op("SetKinematic", &Rigidbody::SetKinematic)
      .Op("SetUseGravity", &Rigidbody::SetUseGravity)
      .Op("SetMass", &Rigidbody::SetMass)
      .Op("WakeUp", &Rigidbody::WakeUp);
}

// Defined here, not in the header, because state_ is a unique_ptr to a type the header only
// declares.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (state_ && state_->registered && state_->owner) state_->owner->Unregister(*this);
}

void Rigidbody::OnActivate() {
  if (detail::PhysicsImpl* impl = PhysicsAccess::Impl(GetWorld())) impl->Register(*this);
}

void Rigidbody::OnDeactivate() {
  if (state_ && state_->registered && state_->owner) state_->owner->Unregister(*this);
}

void Rigidbody::OnDestroy() { OnDeactivate(); }

// ---------------------------------------------------------------- switches

void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic = kinematic;
  // Without an owner there is nothing to flag, and the field alone keeps the value.
  if (state_ && state_->owner) state_->owner->switchesChanged = true;
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity = use;
  if (state_ && state_->owner) state_->owner->switchesChanged = true;
}

void Rigidbody::SetMass(float m) {
  // Written as a negation so that NaN is refused along with zero and negatives; AddForce divides
  // by the mass.
  if (!(m > 0)) return;
  mass = m;
  if (state_ && state_->owner) state_->owner->switchesChanged = true;
}

// ---------------------------------------------------------------- velocity and forces

glm::vec3 Rigidbody::Velocity() const {
  if (state_ && state_->body) return detail::ToGlm(state_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 v) {
  velocity_ = v;
  if (state_ && state_->body && !state_->kinematic) {
    state_->body->setLinearVelocity(detail::ToBt(v));
    state_->body->activate(true);
  } else {
    velocitySet_ = true;  // taken by the body when it is built
  }
}

glm::vec3 Rigidbody::AngularVelocity() const {
  if (state_ && state_->body) return detail::ToGlm(state_->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 v) {
  angularVelocity_ = v;
  if (state_ && state_->body && !state_->kinematic) {
    state_->body->setAngularVelocity(detail::ToBt(v));
    state_->body->activate(true);
  } else {
    velocitySet_ = true;
  }
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    // The sums are kept as force and as velocity change: with mass 2, an Acceleration of 3 adds a
    // force of 6, and an Impulse of 4 adds a velocity change of 2.
    case ForceMode::Acceleration: pendingForce_ += force * static_cast<float>(mass); break;
    case ForceMode::Impulse: pendingVelocityChange_ += force / static_cast<float>(mass); break;
    case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
  }
}

bool Rigidbody::IsSleeping() const {
  // False also for a kinematic body and while no body exists.
  return state_ && state_->body && !state_->kinematic && !state_->body->isActive();
}

void Rigidbody::WakeUp() {
  if (state_ && state_->body) state_->body->activate(true);
}

}  // namespace pc

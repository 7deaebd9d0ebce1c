#pragma once
// The body of a walking character (the first-person controller's player): an upright capsule
// moved only by Move, which slides along static and kinematic colliders (triggers and dynamic
// bodies do not block it), climbs steps up to stepOffset and reports whether it stands on
// something. Gravity is the caller's: add it to the displacement. The capsule is a collider, so
// trigger volumes and ray casts see it.
//
// The capsule hangs from the entity's position by `center` (world axes: it ignores the entity's
// rotation and scale). Crouching shortens it to crouchHeight, keeping its bottom in place.
#include <memory>

#include "platform/physics/Collider.h"

namespace pc {

class CharacterBody : public Collider {
 public:
  CharacterBody();
  ~CharacterBody() override;

  // What the last Move touched.
  enum CollisionFlags : uint32_t { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };

  static void Describe(TypeBuilder<CharacterBody>& t);

  NonNegativeFloat radius = 0.5f;
  NonNegativeFloat height = 2.0f;       // standing height, end caps included
  NonNegativeFloat stepOffset = 0.3f;   // tallest step walked up without a jump
  NonNegativeFloat crouchHeight = 1.0f;
  NonNegativeFloat slopeLimit = 45.0f;  // degrees: steeper surfaces are walls

  // Moves by `displacement` (world units), sliding along what is in the way.
  void Move(glm::vec3 displacement);
  bool IsGrounded() const { return grounded_; }
  uint32_t LastCollisionFlags() const { return flags_; }

  void SetCrouched(bool crouched);
  bool IsCrouched() const { return crouched_; }
  float CurrentHeight() const;
  // Whether the capsule, bottom kept where it is, could grow to `standingHeight`.
  bool CanStandUp(float standingHeight) const;

  Shape GetShape() const override;
  bool IsStaticSolid() const override { return false; }

  // Room kept between the capsule and what it touches.
  static constexpr float kSkin = 0.01f;

 protected:
  bool Upright() const override { return true; }

 private:
  struct MoveMemo;
  bool grounded_ = false;
  bool crouched_ = false;
  uint32_t flags_ = kNone;
  // The last move's start and outcome: a body standing still moves the same way frame after
  // frame while nothing near it changes.
  std::unique_ptr<MoveMemo> memo_;
};

}  // namespace pc

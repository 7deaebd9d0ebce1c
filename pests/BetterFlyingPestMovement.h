#pragma once
// Flies a pest through the air without physics: straight at a random target near it, weaving
// from side to side along a sine and turning smoothly to face where it goes. A new target comes
// on arrival, when a wall lies ahead, or after a fixed interval; a dead pest is left alone (the
// movement switches itself off).
// Targets lie 1 to 4 units above the height the pest was placed at, squeezed to stay well under
// the ceiling; the pest keeps a small clearance from every obstacle.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "pests/ObstacleClearance.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflection.h"

class PestHealth;

class BetterFlyingPestMovement : public pc::Component {
 public:
  static void Describe(pc::TypeBuilder<BetterFlyingPestMovement>& t);

  float speed = 2;
  float roamRadius = 5;
  float zigzagFrequency = 2;  // radians per second
  float zigzagAmplitude = 1;
  float changeTargetInterval = 3;
  float wallDetectionDistance = 2;
  pc::LayerMask obstacleLayers;

  // The rotation that faces `direction` upright (forward -Z, no roll), as LookRotation with the
  // world's up gives it, worked out from half angles without a matrix.
  static glm::quat FacingAlong(glm::vec3 direction);

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void PickNewTarget();
  void Retarget();  // a new target, and the interval starts again
  bool WallAhead(glm::vec3 direction) const;
  bool Blocked(glm::vec3 step) const;  // would this move put the pest into an obstacle?
  // Height of the first obstacle straight above `point`, or a height out of the pest's reach.
  float CeilingAbove(glm::vec3 point) const;
  void Turn(glm::vec3 direction, float dt);

  glm::vec3 targetPosition{0.0f};
  float homeHeight = 0;
  float timer = 0;
  float startTime = 0;
  pc::Ref<PestHealth> health;
  mutable ObstacleClearance clearance;  // spares the rays that could meet nothing
};

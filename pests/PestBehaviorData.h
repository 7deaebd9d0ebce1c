#pragma once
// What sets one kind of ground pest apart: how fast it walks and the clips it idles, walks and
// dies with. Read-only; every pest of the kind shares it.
//   {"kind": "PestBehaviorData", "name": "Cockroach", "speed": 1.2,
//    "idleClip": "CockroachIdle", "moveClip": "CockroachMove", "deathClip": "CockroachDead"}
#include <memory>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Reflection.h"

class PestBehaviorData : public pc::Asset {
 public:
  static void Describe(pc::TypeBuilder<PestBehaviorData>& t);

  float speed = 0.8f;
  // Kept for designers' notes: the roaming takes its radius and timings from PestMovementRoam.
  float roamRadius = 3;
  float moveTime = 2;
  float idleTime = 1.5f;
  std::shared_ptr<const pc::AnimationClip> idleClip;
  std::shared_ptr<const pc::AnimationClip> moveClip;
  std::shared_ptr<const pc::AnimationClip> deathClip;
};

#pragma once
// Free space around a flying pest: how far it is at least from every collider a ray on some
// layers could hit, measured to the colliders' world bounds. A ray on those layers that stays
// within that distance of the point hits nothing, so the short rays a pest casts to keep clear of
// walls need not be cast while it flies through open air.
//
// The bounds are gathered once for all pests of a world and kept while nothing on the layers they
// came from moves, starts or stops running or changes parent, and no entity changes layer (the
// world counts all of these). A collider's shape changed by code while its entity stays put is
// not noticed: the game changes no obstacle's shape during play.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Layers.h"

namespace pc {
class World;
}

class ObstacleClearance {
 public:
  // Bounds are kept this much larger than the colliders', for the rounding of ray tests.
  static constexpr float kSlack = 0.05f;

  // Whether nothing a ray on `mask` could hit lies within `reach` of `point` (a ray that stays
  // in that ball then surely hits nothing). False when unsure.
  bool Clear(pc::World& world, glm::vec3 point, float reach, pc::LayerMask mask);

 private:
  // A ball of free space found last: a pest moves a little a frame, so it stays inside a while.
  uint64_t boundsVersion_ = 0;  // of the gathered bounds it was measured against
  glm::vec3 center_{0.0f};
  float radius_ = 0;
};

#pragma once
// Free space around a flying pest: how far it is at least from every collider a ray on some
// layers could hit, measured to the colliders' world bounds. A ray on those layers that stays
// within that distance of the point hits nothing, so the short rays a pest casts to keep clear of
// walls need not be cast while it flies through open air. Nor need its longer look ahead when
// that ray passes by the bounds of every collider near it, nor again while it looks along much the
// same line.
//
// The bounds are gathered once for all pests of a world and kept while nothing on the layers they
// came from moves, starts or stops running or changes parent, and no entity changes layer (the
// world counts all of these). After a mere move only the colliders found last whose entity now
// stands elsewhere are read again.
// A collider's shape changed by code while its entity stays put is not noticed: the game changes
// no obstacle's shape during play.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Layers.h"
#include "platform/render/Bounds.h"

namespace pc {
class World;
}

class ObstacleClearance {
 public:
  // Bounds are kept this much larger than the colliders', for the rounding of ray tests: rays
  // meet boxes by an exact slab test (or Bullet's, as near), round shapes by Bullet's convex ray
  // cast, whose hits may lie centimetres off. A box's slack also covers the millimetre Bullet
  // gives the thinnest boxes.
  static constexpr float kSlack = 0.05f;
  static constexpr float kBoxSlack = 0.005f;

  // Whether nothing a ray on `mask` could hit lies within `reach` of `point` (a ray that stays
  // in that ball then surely hits nothing). False when unsure.
  bool Clear(pc::World& world, glm::vec3 point, float reach, pc::LayerMask mask);
  // Whether a ray on `mask` from `from` to `to` surely hits nothing: it meets the bounds of no
  // collider. False when unsure.
  bool ClearAlong(pc::World& world, glm::vec3 from, glm::vec3 to, pc::LayerMask mask);

  // The bounds of one world's colliders on one mask, shared by all its fliers.
  struct GatheredBounds;

 private:
  // The shared bounds brought up to date. Found in the world once, then kept: the world keeps
  // them as long as it lives, and a flier asks of its own world only.
  const GatheredBounds& Gathered(pc::World& world, pc::LayerMask mask);
  void Find(pc::World& world, pc::LayerMask mask);  // the world's bounds for the mask
  // How far `point` is at least from every one of the bounds.
  float NearestBounds(const GatheredBounds& gathered, glm::vec3 point) const;
  const pc::World* world_ = nullptr;
  uint32_t maskBits_ = 0;
  GatheredBounds* gathered_ = nullptr;
  uint64_t* gathers_ = nullptr;  // the world's count of gathers, which numbers their versions

  // A ball of free space found last: a pest moves a little a frame, so it stays inside a while.
  uint64_t boundsVersion_ = 0;  // of the gathered bounds it was measured against
  glm::vec3 center_{0.0f};
  float radius_ = 0;
  // The gathered bounds that reach into a ball around where the pest looked last. Its rays stay
  // in that ball for a while, and only these bounds can meet them.
  uint64_t nearVersion_ = 0;
  glm::vec3 nearCenter_{0.0f};
  float nearRadius2_ = 0;  // squared
  std::vector<pc::Bounds> near_;
  // A look ahead that missed the bounds near it by a margin (see ClearAlong); only while near_ holds.
  bool kept_ = false;
  glm::vec3 keptFrom_{0.0f}, keptTo_{0.0f};
};

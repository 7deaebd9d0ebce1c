#pragma once
// Whether two collision objects touch, worked out directly for the pairs that are plain maths:
// sphere with sphere and sphere with box. Bullet's general test for a pair (GJK) costs far more,
// and trigger volumes ask it for every overlap at every physics step. A Bullet box keeps its
// outer size but has edges rounded by its margin; the answer here follows that shape.
#include <btBulletCollisionCommon.h>

#include <optional>

namespace pc::detail {

// Touching (distance <= 0), or nothing when the pair of shapes needs the general test.
std::optional<bool> TouchExactly(const btCollisionObject& a, const btCollisionObject& b);

}  // namespace pc::detail

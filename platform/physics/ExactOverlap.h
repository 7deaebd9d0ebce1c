#pragma once
// Whether two collision objects touch, worked out directly for the pairs that are plain maths:
// sphere with sphere, sphere with box, sphere with capsule, a capsule standing along a box's
// vertical axis, two boxes clearly apart or clearly overlapping, and a body of one such child.
// Bullet's general test for a pair (GJK) costs far more, and trigger volumes ask it for every
// overlap at every physics step. A Bullet box keeps its outer size but has edges rounded by its
// margin, and a capsule is its spine grown by its radius; the answers here follow those shapes.
#include <btBulletCollisionCommon.h>

#include <optional>

namespace pc::detail {

// Touching (distance <= 0), or nothing when the pair of shapes needs the general test. A
// compound shape of a single child counts as that child where it sits.
std::optional<bool> TouchExactly(const btCollisionObject& a, const btCollisionObject& b);

// The squared distance from `point` to the spine of `capsule` placed at `at` (the point is
// inside the capsule when it is within the radius of the spine).
btScalar SpineDistance2(const btCapsuleShape& capsule, const btTransform& at, const btVector3& point);

// The squared distance between the segments [p0, p1] and [q0, q1].
btScalar SegmentsDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1);

// Whether the broadphase bounds of two objects in a collision world overlap: when they do
// not, the objects cannot touch.
inline bool BoundsMeet(const btCollisionObject& a, const btCollisionObject& b) {
  const btBroadphaseProxy* pa = a.getBroadphaseHandle();
  const btBroadphaseProxy* pb = b.getBroadphaseHandle();
  return TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

}  // namespace pc::detail

#pragma once
// The sweep of an upright capsule against a box turned only about the vertical axis, worked out
// directly. Characters sweep their capsule several times per move and a house is mostly such
// boxes; Bullet's sweep finds each gap with a GJK run. In the box's frame the capsule's axis is
// the box's Y axis, so the gap is plain maths: the distance from the capsule's centre to the box's
// inner part (Bullet's box less its margin) stretched along Y by the capsule's straight part, less
// the capsule's radius and the box's margin.
//
// The answer is Bullet's, not the exact first touch: its sweep (conservative advancement) moves
// the capsule on by the gap over the closing speed until the gap is at most 1e-3, and stops
// short of rounded edges by up to that much; a character's moves follow those answers, so the
// same steps are taken here.
#include <btBulletCollisionCommon.h>

namespace pc::detail {

// A sweep's hit: how far along it (0..1), the point on the object's surface there and the
// object's normal (world space, towards the swept shape).
struct SweepContact {
  btScalar fraction = 1;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
};

enum class SweepOutcome {
  kMiss,
  kHit,
  kUndecided,  // the pair needs Bullet's general test
};

// The sweep of `cast` from `from` to `to` (a translation, the shape unturned) against `object`:
// decided here for an upright capsule (btCapsuleShape, Y axis) against a box whose Y axis is
// vertical or a sphere (alone or a body's one child, a flying pest), unless the capsule starts
// inside it. Against a sphere the gaps are the exact ones, where Bullet's GJK errs by up to
// centimetres.
SweepOutcome SweepDirectly(const btConvexShape& cast, const btVector3& from, const btVector3& to,
                           const btCollisionObject& object, SweepContact& contact);

}  // namespace pc::detail

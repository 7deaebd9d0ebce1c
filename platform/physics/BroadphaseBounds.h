#pragma once
// New broadphase bounds for an object that moved: what btCollisionWorld::updateSingleAabb does,
// with its most common case worked out here. Leaves of moving objects in Bullet's tree carry
// some slack, so most moves end inside the object's leaf: Bullet then only notes the bounds and
// puts the object first in the list of the current stage. That is done here directly; any other
// case (a new leaf, an object in the tree of fixed objects, a dynamic body's swept bounds) goes
// to Bullet. Either way the broadphase ends up exactly as Bullet's own call would leave it.
#include <btBulletCollisionCommon.h>

namespace pc::detail {

void RenewBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& object);
// RenewBounds for an object whose shape and place are those its broadphase bounds were worked out
// for: a kinematic object (only ever placed by us) keeps those bounds without working them out.
void RenewSameBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& object);

// The bounds of `shape` placed at `at`, as its getAabb works them out. A compound's (a body's)
// are worked out here without the virtual call, by the same arithmetic on its local bounds.
void ShapeBounds(const btCollisionShape& shape, const btTransform& at, btVector3& lo, btVector3& hi);

}  // namespace pc::detail

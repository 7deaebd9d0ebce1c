#include "platform/physics/CapsuleSweep.h"

#include "platform/physics/ExactOverlap.h"

namespace pc::detail {

namespace {

// A box whose Y axis leans from the vertical by less than this (the sine of the angle) counts as
// upright: treating the capsule's axis as the box's then errs by a micrometre per metre.
constexpr btScalar kUpright = 1e-6f;
// Bullet's sweep (btContinuousConvexCollision): done once the gap is this small, given up after
// this many steps.
constexpr btScalar kCloseEnough = 1e-3f;
constexpr int kMaxSteps = 64;

// The capsule against the box, in the box's frame: the capsule's centre against `core` (the
// inner box stretched by the capsule's straight part), rounded by both radii.
struct Pair {
  btVector3 inner;  // the box less its margin
  btScalar margin;
  btVector3 core;
  btScalar radius;  // capsule radius + box margin
};

struct Closest {
  btScalar gap;
  btVector3 normal;  // from the box to the capsule
  btVector3 point;   // on the box's surface
};

btVector3 Clamped(const btVector3& p, const btVector3& half) {
  btVector3 q = p;
  q.setMax(-half);
  q.setMin(half);
  return q;
}

Closest Nearest(const Pair& pair, const btVector3& centre) {
  const btVector3 away = centre - Clamped(centre, pair.core);
  const btScalar length = away.length();
  const btVector3 normal = away / length;
  // Where the straight part overlaps the box in height the two touch along a segment; its point
  // level with the capsule's centre stands for it.
  return {length - pair.radius, normal, Clamped(centre, pair.inner) + normal * pair.margin};
}

// A sphere alone or as the one child of a body (a pest), and where its centre is.
const btSphereShape* SphereOf(const btCollisionObject& object, btVector3& centre) {
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& placed = object.getWorldTransform();
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    centre = placed.getOrigin();
    return static_cast<const btSphereShape*>(shape);
  }
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return nullptr;
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  if (compound->getNumChildShapes() != 1 || compound->getChildShape(0)->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
    return nullptr;
  centre = placed(compound->getChildTransform(0).getOrigin());
  return static_cast<const btSphereShape*>(compound->getChildShape(0));
}

// Whether the capsule swept from `from` by `delta` passes the sphere by more than kClear: its
// spine never comes nearer the centre than the spine where it starts less the way it goes.
// Bullet's sweep of the pair (GJK, whose gaps err by far less) reports nothing then.
bool ClearOfSphere(const btCapsuleShape& capsule, const btVector3& from, const btVector3& delta,
                   const btSphereShape& sphere, const btVector3& centre) {
  constexpr btScalar kClear = 0.01f;
  const btScalar reach = capsule.getRadius() + sphere.getRadius() + delta.length() + kClear;
  btTransform start;
  start.setIdentity();
  start.setOrigin(from);
  return SpineDistance2(capsule, start, centre) > reach * reach;
}

}  // namespace

SweepOutcome SweepDirectly(const btConvexShape& cast, const btVector3& from, const btVector3& to,
                           const btCollisionObject& object, SweepContact& contact) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (cast.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return SweepOutcome::kUndecided;
  const auto& capsule = static_cast<const btCapsuleShape&>(cast);
  btVector3 centre;
  if (const btSphereShape* sphere = SphereOf(object, centre))
    return ClearOfSphere(capsule, from, to - from, *sphere, centre) ? SweepOutcome::kMiss : SweepOutcome::kUndecided;
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return SweepOutcome::kUndecided;
  const btTransform& placed = object.getWorldTransform();
  const btMatrix3x3& basis = placed.getBasis();
  if (capsule.getUpAxis() != 1 || btFabs(basis[0][1]) > kUpright || btFabs(basis[2][1]) > kUpright)
    return SweepOutcome::kUndecided;

  const auto* box = static_cast<const btBoxShape*>(shape);
  Pair pair;
  pair.inner = box->getHalfExtentsWithoutMargin();
  pair.margin = box->getMargin();
  if (pair.inner[pair.inner.minAxis()] < 0) return SweepOutcome::kUndecided;  // a margin wider than the box
  pair.core = pair.inner + btVector3(0, capsule.getHalfHeight(), 0);
  pair.radius = capsule.getRadius() + pair.margin;
  const btVector3 start = placed.invXform(from);
  const btVector3 delta = (to - from) * basis;  // = basisᵀ · (to - from)

  Closest at = Nearest(pair, start);
  if (!(at.gap > 0)) return SweepOutcome::kUndecided;  // starts inside: Bullet's penetration solver
  // Step on by the gap over the speed at which it closes. A gap that does not close is never
  // crossed: along a straight path the gap to a convex shape has a single dip.
  auto closing = [&] { return -delta.dot(at.normal); };
  if (closing() <= SIMD_EPSILON) return SweepOutcome::kMiss;
  btScalar fraction = 0;
  for (int step = 0; at.gap > kCloseEnough; ++step) {
    if (closing() <= SIMD_EPSILON || step == kMaxSteps) return SweepOutcome::kMiss;
    const btScalar next = fraction + at.gap / closing();
    if (next > 1 || next <= fraction) return SweepOutcome::kMiss;
    fraction = next;
    at = Nearest(pair, start + delta * fraction);
  }
  contact.fraction = fraction;
  contact.normal = basis * at.normal;
  contact.point = placed(at.point);
  return SweepOutcome::kHit;
}

}  // namespace pc::detail

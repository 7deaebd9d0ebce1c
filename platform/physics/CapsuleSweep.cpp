#include "platform/physics/CapsuleSweep.h"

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

// Bullet's conservative advancement along `delta` from where `nearest` (of a place along the
// sweep, 0..1) first finds the gap: on by the gap over the speed at which it closes, until the
// gap is at most kCloseEnough. A gap that does not close is never crossed: along a straight path
// the gap to a convex shape has a single dip.
template <class Nearest>
SweepOutcome Advance(const btVector3& delta, Nearest&& nearest, Closest& at, btScalar& fraction) {
  at = nearest(btScalar(0));
  if (!(at.gap > 0)) return SweepOutcome::kUndecided;  // starts inside: Bullet's penetration solver
  auto closing = [&] { return -delta.dot(at.normal); };
  if (closing() <= SIMD_EPSILON) return SweepOutcome::kMiss;
  fraction = 0;
  for (int step = 0; at.gap > kCloseEnough; ++step) {
    if (closing() <= SIMD_EPSILON || step == kMaxSteps) return SweepOutcome::kMiss;
    const btScalar next = fraction + at.gap / closing();
    if (next > 1 || next <= fraction) return SweepOutcome::kMiss;
    fraction = next;
    at = nearest(fraction);
  }
  return SweepOutcome::kHit;
}

// The capsule against a sphere: the sphere's centre against the capsule's spine, rounded by both
// radii (world space: the capsule stands upright and only moves).
SweepOutcome SweepSphere(const btCapsuleShape& capsule, const btVector3& from, const btVector3& delta,
                         const btSphereShape& sphere, const btVector3& centre, SweepContact& contact) {
  const btScalar half = capsule.getHalfHeight(), reach = capsule.getRadius() + sphere.getRadius();
  const auto nearest = [&](btScalar f) {
    const btVector3 p = from + delta * f;
    const btVector3 spine(p.x(), p.y() + btClamped(centre.y() - p.y(), -half, half), p.z());
    const btVector3 away = spine - centre;
    const btScalar length = away.length();
    const btVector3 normal = away / length;
    return Closest{length - reach, normal, centre + normal * sphere.getRadius()};
  };
  Closest at;
  btScalar fraction = 0;
  const SweepOutcome outcome = Advance(delta, nearest, at, fraction);
  if (outcome != SweepOutcome::kHit) return outcome;
  contact.fraction = fraction;
  contact.normal = at.normal;
  contact.point = at.point;
  return SweepOutcome::kHit;
}

}  // namespace

SweepOutcome SweepDirectly(const btConvexShape& cast, const btVector3& from, const btVector3& to,
                           const btCollisionObject& object, SweepContact& contact) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (cast.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return SweepOutcome::kUndecided;
  const auto& capsule = static_cast<const btCapsuleShape&>(cast);
  if (capsule.getUpAxis() != 1) return SweepOutcome::kUndecided;
  btVector3 centre;
  if (const btSphereShape* sphere = SphereOf(object, centre))
    return SweepSphere(capsule, from, to - from, *sphere, centre, contact);
  if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return SweepOutcome::kUndecided;
  const btTransform& placed = object.getWorldTransform();
  const btMatrix3x3& basis = placed.getBasis();
  if (btFabs(basis[0][1]) > kUpright || btFabs(basis[2][1]) > kUpright) return SweepOutcome::kUndecided;

  const auto* box = static_cast<const btBoxShape*>(shape);
  Pair pair;
  pair.inner = box->getHalfExtentsWithoutMargin();
  pair.margin = box->getMargin();
  if (pair.inner[pair.inner.minAxis()] < 0) return SweepOutcome::kUndecided;  // a margin wider than the box
  pair.core = pair.inner + btVector3(0, capsule.getHalfHeight(), 0);
  pair.radius = capsule.getRadius() + pair.margin;
  const btVector3 start = placed.invXform(from);
  const btVector3 delta = (to - from) * basis;  // = basisᵀ · (to - from)

  Closest at;
  btScalar fraction = 0;
  const SweepOutcome outcome =
      Advance(delta, [&](btScalar f) { return Nearest(pair, f == 0 ? start : start + delta * f); }, at, fraction);
  if (outcome != SweepOutcome::kHit) return outcome;
  contact.fraction = fraction;
  contact.normal = basis * at.normal;
  contact.point = placed(at.point);
  return SweepOutcome::kHit;
}

}  // namespace pc::detail

#include "platform/physics/ExactOverlap.h"

#include <algorithm>

namespace pc::detail {

namespace {

// A convex shape where it sits in the world.
struct Placed {
  const btCollisionShape* shape;
  btTransform at;
};

// A compound of one child stands for its child.
Placed Unwrap(const btCollisionObject& o) {
  const btCollisionShape* shape = o.getCollisionShape();
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (compound->getNumChildShapes() == 1)
      return {compound->getChildShape(0), o.getWorldTransform() * compound->getChildTransform(0)};
  }
  return {shape, o.getWorldTransform()};
}

float Radius(const Placed& sphere) { return static_cast<const btSphereShape*>(sphere.shape)->getRadius(); }

bool SphereTouchesSphere(const Placed& a, const Placed& b) {
  const float ra = Radius(a), rb = Radius(b);
  const btVector3 d = a.at.getOrigin() - b.at.getOrigin();
  return d.length2() <= (ra + rb) * (ra + rb);
}

bool SphereTouchesBox(const Placed& sphere, const Placed& box) {
  const auto* shape = static_cast<const btBoxShape*>(box.shape);
  const btVector3 inner = shape->getHalfExtentsWithoutMargin();
  const float reach = Radius(sphere) + shape->getMargin();
  // The sphere's centre in the box's frame, and its distance to the box without the margin.
  const btVector3 p = box.at.invXform(sphere.at.getOrigin());
  btVector3 nearest = p;
  nearest.setMax(-inner);
  nearest.setMin(inner);
  return (p - nearest).length2() <= reach * reach;
}

bool SphereTouchesCapsule(const Placed& sphere, const Placed& capsule) {
  const auto* shape = static_cast<const btCapsuleShape*>(capsule.shape);
  const float reach = Radius(sphere) + shape->getRadius();
  return SpineDistance2(*shape, capsule.at, sphere.at.getOrigin()) <= reach * reach;
}

// A capsule standing along the box's Y axis (as a character stands in a room's trigger): its
// centre against the box without its margin, stretched along Y by the capsule's straight part.
// Otherwise the pair is left to the general test.
std::optional<bool> CapsuleTouchesBox(const Placed& capsule, const Placed& box) {
  constexpr btScalar kUpright = 1e-6f;  // off the box's Y axis by less: an error of a micrometre per metre
  const auto* c = static_cast<const btCapsuleShape*>(capsule.shape);
  const auto* b = static_cast<const btBoxShape*>(box.shape);
  const btVector3 axis = box.at.getBasis().transpose() * capsule.at.getBasis().getColumn(c->getUpAxis());
  const btVector3 inner = b->getHalfExtentsWithoutMargin();
  if (btFabs(axis.x()) > kUpright || btFabs(axis.z()) > kUpright || inner[inner.minAxis()] < 0) return std::nullopt;
  const btVector3 core = inner + btVector3(0, c->getHalfHeight(), 0);
  const btVector3 p = box.at.invXform(capsule.at.getOrigin());
  btVector3 nearest = p;
  nearest.setMax(-core);
  nearest.setMin(core);
  const float reach = c->getRadius() + b->getMargin();
  return (p - nearest).length2() <= reach * reach;
}

}  // namespace

btScalar SpineDistance2(const btCapsuleShape& capsule, const btTransform& at, const btVector3& point) {
  // The point in the capsule's frame, and the nearest point of the spine to it.
  const btVector3 p = at.invXform(point);
  const int up = capsule.getUpAxis();
  btVector3 nearest(0, 0, 0);
  nearest[up] = btClamped(p[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
  return (p - nearest).length2();
}

btScalar SegmentsDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
  // The closest points p0 + s·d1 and q0 + t·d2, s and t clamped to the segments (worked in
  // doubles: a ray may be kilometres long).
  const double d1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double d2[3] = {q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]};
  const double r[3] = {p0[0] - q0[0], p0[1] - q0[1], p0[2] - q0[2]};
  const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
  double s = 0, t = 0;
  if (a <= 1e-18 && e <= 1e-18) {
    s = t = 0;
  } else if (a <= 1e-18) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = dot(d1, r);
    if (e <= 1e-18) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = dot(d1, d2), denominator = a * e - b * b;
      s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  double distance2 = 0;
  for (int i = 0; i < 3; ++i) {
    const double gap = r[i] + d1[i] * s - d2[i] * t;
    distance2 += gap * gap;
  }
  return static_cast<btScalar>(distance2);
}

std::optional<bool> TouchExactly(const btCollisionObject& a, const btCollisionObject& b) {
  const Placed pa = Unwrap(a), pb = Unwrap(b);
  const int ta = pa.shape->getShapeType(), tb = pb.shape->getShapeType();
  if (ta == SPHERE_SHAPE_PROXYTYPE) {
    if (tb == SPHERE_SHAPE_PROXYTYPE) return SphereTouchesSphere(pa, pb);
    if (tb == BOX_SHAPE_PROXYTYPE) return SphereTouchesBox(pa, pb);
    if (tb == CAPSULE_SHAPE_PROXYTYPE) return SphereTouchesCapsule(pa, pb);
  } else if (tb == SPHERE_SHAPE_PROXYTYPE) {
    if (ta == BOX_SHAPE_PROXYTYPE) return SphereTouchesBox(pb, pa);
    if (ta == CAPSULE_SHAPE_PROXYTYPE) return SphereTouchesCapsule(pb, pa);
  } else if (ta == CAPSULE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) {
    return CapsuleTouchesBox(pa, pb);
  } else if (ta == BOX_SHAPE_PROXYTYPE && tb == CAPSULE_SHAPE_PROXYTYPE) {
    return CapsuleTouchesBox(pb, pa);
  }
  return std::nullopt;
}

bool BoundsMeet(const btCollisionObject& a, const btCollisionObject& b) {
  const btBroadphaseProxy* pa = a.getBroadphaseHandle();
  const btBroadphaseProxy* pb = b.getBroadphaseHandle();
  return TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

}  // namespace pc::detail

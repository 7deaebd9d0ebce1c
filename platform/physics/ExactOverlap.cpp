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

// Two boxes, by their separating axes (the three faces of each and the nine crosses of their
// edges). A Bullet box is its inner box (less the margin) rounded by the margin, so it lies
// inside its outer box: outer boxes apart by a clear gap along an axis cannot touch, and inner
// boxes that overlap by a clear depth along every axis do. Between the two (a graze, edges
// rounded off near each other, edges all but parallel) the pair is left to the general test.
std::optional<bool> BoxTouchesBox(const Placed& a, const Placed& b) {
  constexpr btScalar kClear = 1e-3f;  // far beyond the rounding of house-sized coordinates
  constexpr btScalar kNoise = 1e-4f;  // the most rounding of a gap along an axis of any length
  const auto* boxA = static_cast<const btBoxShape*>(a.shape);
  const auto* boxB = static_cast<const btBoxShape*>(b.shape);
  const btVector3 innerA = boxA->getHalfExtentsWithoutMargin(), innerB = boxB->getHalfExtentsWithoutMargin();
  if (innerA[innerA.minAxis()] < 0 || innerB[innerB.minAxis()] < 0) return std::nullopt;  // margin wider than box
  const btVector3 outerA = boxA->getHalfExtentsWithMargin(), outerB = boxB->getHalfExtentsWithMargin();
  const btMatrix3x3& ua = a.at.getBasis();
  const btMatrix3x3& ub = b.at.getBasis();
  // b's axes and centre in a's frame.
  btScalar r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = ua.getColumn(i).dot(ub.getColumn(j));
      absR[i][j] = btFabs(r[i][j]);
    }
  const btVector3 d = b.at.getOrigin() - a.at.getOrigin();
  const btScalar t[3] = {d.dot(ua.getColumn(0)), d.dot(ua.getColumn(1)), d.dot(ua.getColumn(2))};
  // Along an axis of `length` (the gaps scale with it): whether the outer boxes are clearly
  // apart; also notes whether the inner boxes clearly overlap.
  bool overlap = true, parallel = false;
  btScalar faceDepth = BT_LARGE_FLOAT;  // the least overlap of the inner boxes along a face axis
  const auto apart = [&](btScalar centres, btScalar length, auto&& reachA, auto&& reachB) {
    if (length == 0) {  // parallel edges: the face axes decide
      parallel = true;
      return false;
    }
    if (length >= 1e-2f && centres - reachA(outerA) - reachB(outerB) > kClear * length) return true;
    const btScalar inner = centres - reachA(innerA) - reachB(innerB);
    if (!(inner < -std::max(kClear * length, kNoise))) overlap = false;
    if (length == 1) faceDepth = std::min(faceDepth, -inner);
    return false;
  };
  for (int i = 0; i < 3; ++i) {
    const auto reachA = [&](const btVector3& h) { return h[i]; };
    const auto reachB = [&](const btVector3& h) { return h[0] * absR[i][0] + h[1] * absR[i][1] + h[2] * absR[i][2]; };
    if (apart(btFabs(t[i]), 1, reachA, reachB)) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const auto reachA = [&](const btVector3& h) { return h[0] * absR[0][j] + h[1] * absR[1][j] + h[2] * absR[2][j]; };
    const auto reachB = [&](const btVector3& h) { return h[j]; };
    if (apart(btFabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]), 1, reachA, reachB)) return false;
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const auto reachA = [&](const btVector3& h) { return h[i1] * absR[i2][j] + h[i2] * absR[i1][j]; };
      const auto reachB = [&](const btVector3& h) { return h[j1] * absR[i][j2] + h[j2] * absR[i][j1]; };
      const btScalar length = btSqrt(std::max(btScalar(0), 1 - r[i][j] * r[i][j]));
      if (apart(btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]), length, reachA, reachB)) return false;
    }
  if (!overlap) return std::nullopt;
  // Edges taken as parallel may lean by up to 4e-4 (the rounding of the cosine to one): along
  // their cross the boxes then reach that much of their length further than the faces show.
  if (parallel && faceDepth < kClear + 8e-4f * (outerA[outerA.maxAxis()] + outerB[outerB.maxAxis()]))
    return std::nullopt;
  return true;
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
  } else if (ta == BOX_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) {
    return BoxTouchesBox(pa, pb);
  }
  return std::nullopt;
}

}  // namespace pc::detail

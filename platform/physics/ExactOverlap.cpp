#include "platform/physics/ExactOverlap.h"

namespace pc::detail {

namespace {

bool SphereTouchesSphere(const btCollisionObject& a, const btCollisionObject& b) {
  const float ra = static_cast<const btSphereShape*>(a.getCollisionShape())->getRadius();
  const float rb = static_cast<const btSphereShape*>(b.getCollisionShape())->getRadius();
  const btVector3 d = a.getWorldTransform().getOrigin() - b.getWorldTransform().getOrigin();
  return d.length2() <= (ra + rb) * (ra + rb);
}

bool SphereTouchesBox(const btCollisionObject& sphere, const btCollisionObject& box) {
  const float radius = static_cast<const btSphereShape*>(sphere.getCollisionShape())->getRadius();
  const auto* shape = static_cast<const btBoxShape*>(box.getCollisionShape());
  const btVector3 inner = shape->getHalfExtentsWithoutMargin();
  const float reach = radius + shape->getMargin();
  // The sphere's centre in the box's frame, and its distance to the box without the margin.
  const btVector3 p = box.getWorldTransform().invXform(sphere.getWorldTransform().getOrigin());
  btVector3 nearest = p;
  nearest.setMax(-inner);
  nearest.setMin(inner);
  return (p - nearest).length2() <= reach * reach;
}

}  // namespace

std::optional<bool> TouchExactly(const btCollisionObject& a, const btCollisionObject& b) {
  const int ta = a.getCollisionShape()->getShapeType(), tb = b.getCollisionShape()->getShapeType();
  if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) return SphereTouchesSphere(a, b);
  if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) return SphereTouchesBox(a, b);
  if (ta == BOX_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) return SphereTouchesBox(b, a);
  return std::nullopt;
}

}  // namespace pc::detail

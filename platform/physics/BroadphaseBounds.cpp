#include "platform/physics/BroadphaseBounds.h"

namespace pc::detail {

namespace {

// A compound's local bounds are protected; a member pointer taken in a derived class reads them.
struct CompoundBounds : btCompoundShape {
  static constexpr btVector3 btCompoundShape::*kMin = &CompoundBounds::m_localAabbMin;
  static constexpr btVector3 btCompoundShape::*kMax = &CompoundBounds::m_localAabbMax;
  static constexpr btScalar btCompoundShape::*kMargin = &CompoundBounds::m_collisionMargin;
};

}  // namespace

void ShapeBounds(const btCollisionShape& shape, const btTransform& at, btVector3& lo, btVector3& hi) {
  if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
    shape.getAabb(at, lo, hi);
    return;
  }
  // btCompoundShape::getAabb, step by step.
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  const btVector3& localMin = compound.*CompoundBounds::kMin;
  const btVector3& localMax = compound.*CompoundBounds::kMax;
  btVector3 localHalfExtents = btScalar(0.5) * (localMax - localMin);
  btVector3 localCenter = btScalar(0.5) * (localMax + localMin);
  if (compound.getNumChildShapes() == 0) {
    localHalfExtents.setValue(0, 0, 0);
    localCenter.setValue(0, 0, 0);
  }
  const btScalar margin = compound.*CompoundBounds::kMargin;
  localHalfExtents += btVector3(margin, margin, margin);
  const btMatrix3x3 abs = at.getBasis().absolute();
  const btVector3 center = at(localCenter);
  const btVector3 extent = localHalfExtents.dot3(abs[0], abs[1], abs[2]);
  lo = center - extent;
  hi = center + extent;
}

namespace {

// New bounds for a proxy: btDbvtBroadphase::setAabb, done here when its leaf holds them.
void NoteBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btDbvtProxy& p, const btVector3& lo,
                const btVector3& hi) {
  btDbvtProxy* proxy = &p;
  if (proxy->stage == btDbvtBroadphase::STAGECOUNT || !proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
    broadphase.setAabb(proxy, lo, hi, world.getDispatcher());  // a new leaf, and the pairs it meets
    return;
  }
  // btDbvtBroadphase::setAabb for a leaf that holds the new bounds.
  ++broadphase.m_updates_call;
  btDbvtProxy*& from = broadphase.m_stageRoots[proxy->stage];
  if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
  else from = proxy->links[1];
  if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
  proxy->m_aabbMin = lo;
  proxy->m_aabbMax = hi;
  proxy->stage = broadphase.m_stageCurrent;
  btDbvtProxy*& to = broadphase.m_stageRoots[broadphase.m_stageCurrent];
  proxy->links[0] = nullptr;
  proxy->links[1] = to;
  if (to) to->links[0] = proxy;
  to = proxy;
}

}  // namespace

void RenewBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& object) {
  auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
  // A dynamic body's bounds may grow along its motion, and a fixed leaf moves between trees.
  const bool swept = world.getDispatchInfo().m_useContinuous && !object.isStaticOrKinematicObject() &&
                     object.getInternalType() == btCollisionObject::CO_RIGID_BODY;
  if (!proxy || swept) {
    world.updateSingleAabb(&object);
    return;
  }
  btVector3 lo, hi;
  ShapeBounds(*object.getCollisionShape(), object.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  if (!object.isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) {
    world.updateSingleAabb(&object);  // an object gone astray: Bullet takes it out of the simulation
    return;
  }
  NoteBounds(world, broadphase, *proxy, lo, hi);
}

void RenewSameBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& object) {
  auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
  if (!proxy || !object.isKinematicObject()) {
    RenewBounds(world, broadphase, object);
    return;
  }
  const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
  NoteBounds(world, broadphase, *proxy, lo, hi);
}

}  // namespace pc::detail

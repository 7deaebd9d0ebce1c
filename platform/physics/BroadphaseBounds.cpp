#include "platform/physics/BroadphaseBounds.h"

#include <utility>
#include <vector>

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
  const int type = shape.getShapeType();
  if (type == SPHERE_SHAPE_PROXYTYPE) {
    // btSphereShape::getAabb: the centre, grown each way by the margin, which is the radius.
    const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
    const btVector3 extent(r, r, r);
    lo = at.getOrigin() - extent;
    hi = at.getOrigin() + extent;
    return;
  }
  if (type != COMPOUND_SHAPE_PROXYTYPE) {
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

// The proxy's new bounds, and the proxy taken from its stage's list to the head of the current
// stage's (as setAabb does with every proxy it is given).
void MoveToCurrentStage(btDbvtBroadphase& broadphase, btDbvtProxy& p, const btVector3& lo, const btVector3& hi) {
  btDbvtProxy* proxy = &p;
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

// The pairs of a proxy's leaf, just put in the moving objects' tree, with the leaves of `tree`
// that it meets: Bullet's collideTTpersistentStack of a tree against one leaf, the pairs told to
// the cache as its btDbvtTreeCollider does.
void AddPairs(btDbvtBroadphase& broadphase, const btDbvt& tree, const btDbvtNode* leaf,
              std::vector<const btDbvtNode*>& stack) {
  auto* own = static_cast<btDbvtProxy*>(leaf->data);
  ForEachLeafMeeting(tree, leaf->volume, leaf, stack, [&](const btDbvtNode* node) {
    auto* a = static_cast<btDbvtProxy*>(node->data);
    auto* b = own;
    if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
    broadphase.m_paircache->addOverlappingPair(a, b);
    ++broadphase.m_newpairs;
  });
}

// btDbvtBroadphase::setAabb for a proxy of the moving objects' tree whose leaf does not hold its
// new bounds: a new, slack-grown leaf (or, after a jump, a leaf of just the bounds) and the pairs
// it meets.
[[gnu::noinline]] void Regrow(btDbvtBroadphase& broadphase, btDbvtProxy& proxy, const btVector3& lo,
                              const btVector3& hi) {
  btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
  ++broadphase.m_updates_call;
  bool collide = true;
  if (VolumesMeet(proxy.leaf->volume, bounds)) {
    const btVector3 delta = lo - proxy.m_aabbMin;
    btVector3 velocity((proxy.m_aabbMax - proxy.m_aabbMin) / 2 * broadphase.m_prediction);
    for (int i = 0; i < 3; ++i)
      if (delta[i] < 0) velocity[i] = -velocity[i];
    collide = broadphase.m_sets[0].update(proxy.leaf, bounds, velocity, gDbvtMargin);
  } else {
    broadphase.m_sets[0].update(proxy.leaf, bounds);
  }
  if (collide) ++broadphase.m_updates_done;
  MoveToCurrentStage(broadphase, proxy, lo, hi);
  if (!collide) return;
  broadphase.m_needcleanup = true;
  if (broadphase.m_deferedcollide) return;
  thread_local std::vector<const btDbvtNode*> stack;
  AddPairs(broadphase, broadphase.m_sets[1], proxy.leaf, stack);
  AddPairs(broadphase, broadphase.m_sets[0], proxy.leaf, stack);
}

// New bounds for a proxy: btDbvtBroadphase::setAabb, done here but for a proxy of the fixed
// objects' tree. (Asked for every move, so inline.)
[[gnu::always_inline]] inline void NoteBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btDbvtProxy& p,
                                              const btVector3& lo, const btVector3& hi) {
  btDbvtProxy* proxy = &p;
  if (proxy->stage == btDbvtBroadphase::STAGECOUNT) {
    broadphase.setAabb(proxy, lo, hi, world.getDispatcher());  // to the moving objects' tree
    return;
  }
  if (!proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
    Regrow(broadphase, p, lo, hi);
    return;
  }
  // A leaf that holds the new bounds.
  ++broadphase.m_updates_call;
  MoveToCurrentStage(broadphase, p, lo, hi);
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

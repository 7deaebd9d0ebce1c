#include "platform/physics/BroadphaseBounds.h"

namespace pc::detail {

void RenewBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& object) {
  auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
  // A dynamic body's bounds may grow along its motion, and a fixed leaf moves between trees.
  const bool swept = world.getDispatchInfo().m_useContinuous &&
                     object.getInternalType() == btCollisionObject::CO_RIGID_BODY && !object.isStaticOrKinematicObject();
  if (!proxy || swept || proxy->stage == btDbvtBroadphase::STAGECOUNT) {
    world.updateSingleAabb(&object);
    return;
  }
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
  if (!proxy->leaf->volume.Contain(volume) || !((hi - lo).length2() < btScalar(1e12))) {
    world.updateSingleAabb(&object);  // works the same bounds out again, and re-files the leaf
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

}  // namespace pc::detail

#pragma once
// Helpers of the tests that compare two Bullet broadphases built alike: objects by their place
// in their world's list, and a tree's leaves and volumes, depth first.
#include <vector>

#include <btBulletCollisionCommon.h>

namespace pc::test {

inline int IndexOf(const btBroadphaseProxy* proxy) {
  return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getWorldArrayIndex();
}

inline void Walk(const btDbvtNode* node, std::vector<int>& leaves, std::vector<float>& volumes) {
  if (!node) return;
  for (int i = 0; i < 3; ++i) volumes.insert(volumes.end(), {node->volume.Mins()[i], node->volume.Maxs()[i]});
  if (node->isinternal()) {
    Walk(node->childs[1], leaves, volumes);
    Walk(node->childs[0], leaves, volumes);
  } else {
    leaves.push_back(IndexOf(static_cast<const btBroadphaseProxy*>(node->data)));
  }
}

}  // namespace pc::test

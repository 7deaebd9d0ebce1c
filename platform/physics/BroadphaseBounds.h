#pragma once
// New broadphase bounds for an object that moved: what btCollisionWorld::updateSingleAabb does,
// with its common cases worked out here. Leaves of moving objects in Bullet's tree carry some
// slack, so most moves end inside the object's leaf: Bullet then only notes the bounds and puts
// the object first in the list of the current stage. That is done here directly, and so is a
// leaf regrown around bounds that left it, with the new pairs it meets (found by a plain walk of
// the trees, without Bullet's virtual call for every pair of nodes). An object in the tree of
// fixed objects, or a dynamic body's swept bounds, go to Bullet. Either way the broadphase ends
// up exactly as Bullet's own call would leave it.
#include <btBulletCollisionCommon.h>

#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace pc::detail {

void RenewBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& object);
// RenewBounds for an object whose shape and place are those its broadphase bounds were worked out
// for: a kinematic object (only ever placed by us) keeps those bounds without working them out.
void RenewSameBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& object);

// The bounds of `shape` placed at `at`, as its getAabb works them out. A sphere's and a
// compound's (a body's) are worked out here without the virtual call, by the same arithmetic.
void ShapeBounds(const btCollisionShape& shape, const btTransform& at, btVector3& lo, btVector3& hi);

// Whether two volumes of a broadphase tree meet, as Bullet's vectorised test tells (a side
// equal to the other's counts as meeting; so does a side that is not a number).
[[gnu::always_inline]] inline bool VolumesMeet(const btDbvtVolume& a, const btDbvtVolume& b) {
#if defined(__SSE__)
  const __m128 apart = _mm_or_ps(_mm_cmplt_ps(_mm_loadu_ps(b.Maxs().m_floats), _mm_loadu_ps(a.Mins().m_floats)),
                                 _mm_cmplt_ps(_mm_loadu_ps(a.Maxs().m_floats), _mm_loadu_ps(b.Mins().m_floats)));
  return (_mm_movemask_ps(apart) & 7) == 0;
#else
  for (int i = 0; i < 3; ++i)
    if (b.Maxs()[i] < a.Mins()[i] || a.Maxs()[i] < b.Mins()[i]) return false;
  return true;
#endif
}

// Visits the leaves of `tree` whose volumes meet `volume`, but `skip`, in the order Bullet's own
// walks of a tree against a box or a leaf reach them: depth first, the second child first.
template <class Visit>
void ForEachLeafMeeting(const btDbvt& tree, const btDbvtVolume& volume, const btDbvtNode* skip,
                        std::vector<const btDbvtNode*>& stack, Visit&& visit) {
  if (!tree.m_root) return;
  // The stack holds at most one node more than the tree is deep, and no tree is deeper than its
  // leaves are many.
  const size_t most = static_cast<size_t>(tree.m_leaves) + 2;
  if (stack.size() < most) stack.resize(most);
  const btDbvtNode** top = stack.data();
  *top++ = tree.m_root;
  do {
    const btDbvtNode* node = *--top;
    if (node == skip || !VolumesMeet(node->volume, volume)) continue;
    if (node->isinternal()) {
      *top++ = node->childs[0];
      *top++ = node->childs[1];
    } else {
      visit(node);
    }
  } while (top != stack.data());
}

}  // namespace pc::detail

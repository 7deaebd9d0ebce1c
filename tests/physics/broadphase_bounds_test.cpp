// RenewBounds leaves Bullet's broadphase exactly as updateSingleAabb would: two collision worlds
// built alike, one renewed each way after the same random moves (small ones that stay inside
// their leaves, larger ones that leave them, jumps, objects left alone until they settle among
// the fixed ones), must hold the same trees, lists, bounds, pairs and counts all along.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/physics/BroadphaseBounds.h"
#include "tests/physics/BroadphaseWalk.h"

namespace pc {
namespace {

using test::IndexOf;
using test::Walk;

struct Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  btSphereShape sphere{0.15f};
  btBoxShape box{btVector3(0.3f, 0.2f, 0.5f)};
  btCompoundShape compound;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  Bullet() {
    btTransform offset(btQuaternion::getIdentity(), btVector3(0, 0.1f, 0));
    compound.addChildShape(offset, &sphere);
    for (int i = 0; i < 24; ++i) {
      auto object = std::make_unique<btCollisionObject>();
      btCollisionShape* shapes[] = {&sphere, &box, &compound};
      object->setCollisionShape(shapes[i % 3]);
      object->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f * static_cast<float>(i)),
                                            btVector3(static_cast<float>(i % 6), 0, static_cast<float>(i / 6))));
      if (i % 4 == 0) object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      world.addCollisionObject(object.get());
      objects.push_back(std::move(object));
    }
  }
};

struct Snapshot {
  std::vector<std::vector<int>> trees;
  std::vector<float> volumes;
  std::vector<std::vector<int>> lists;
  std::vector<int> stages;
  std::vector<float> bounds;
  std::vector<std::pair<int, int>> pairs;
  unsigned updatesCalled = 0, updatesDone = 0;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(Bullet& b) {
  Snapshot s;
  for (const btDbvt& tree : b.broadphase.m_sets) {
    s.trees.emplace_back();
    Walk(tree.m_root, s.trees.back(), s.volumes);
  }
  for (const btDbvtProxy* root : b.broadphase.m_stageRoots) {
    s.lists.emplace_back();
    for (const btDbvtProxy* p = root; p; p = p->links[1]) s.lists.back().push_back(IndexOf(p));
  }
  for (const auto& object : b.objects) {
    const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
    s.stages.push_back(proxy->stage);
    for (int i = 0; i < 3; ++i) s.bounds.insert(s.bounds.end(), {proxy->m_aabbMin[i], proxy->m_aabbMax[i]});
  }
  const btBroadphasePairArray& pairs = b.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) s.pairs.emplace_back(IndexOf(pairs[i].m_pProxy0), IndexOf(pairs[i].m_pProxy1));
  s.updatesCalled = b.broadphase.m_updates_call;
  s.updatesDone = b.broadphase.m_updates_done;
  return s;
}

TEST(BroadphaseBounds, LeavesTheBroadphaseAsBulletsOwnRenewal) {
  Bullet ours, bullets;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  int kept = 0;  // moves that stayed inside their leaf: the case worked out here
  for (int frame = 0; frame < 400; ++frame) {
    for (size_t i = 0; i < ours.objects.size(); ++i) {
      if (rng() % (i % 4 + 1) != 0) continue;  // some move every frame, some seldom
      const float reach = rng() % 20 == 0 ? 2.0f : 0.04f;  // now and then a jump
      const btVector3 step(u(rng) * reach, u(rng) * reach * 0.3f, u(rng) * reach);
      const btQuaternion turn(btVector3(0, 1, 0), u(rng) * 0.2f);
      for (Bullet* b : {&ours, &bullets}) {
        btCollisionObject& object = *b->objects[i];
        btTransform t = object.getWorldTransform();
        t.setOrigin(t.getOrigin() + step);
        t.setRotation(turn * t.getRotation());
        object.setWorldTransform(t);
      }
      const auto* proxy = static_cast<const btDbvtProxy*>(ours.objects[i]->getBroadphaseHandle());
      const bool wasFixed = proxy->stage == btDbvtBroadphase::STAGECOUNT;
      const unsigned before = bullets.broadphase.m_updates_done;
      detail::RenewBounds(ours.world, ours.broadphase, *ours.objects[i]);
      bullets.world.updateSingleAabb(bullets.objects[i].get());
      if (bullets.broadphase.m_updates_done == before && !wasFixed) ++kept;
    }
    ours.broadphase.calculateOverlappingPairs(&ours.dispatcher);
    bullets.broadphase.calculateOverlappingPairs(&bullets.dispatcher);
    ASSERT_TRUE(Take(ours) == Take(bullets)) << "frame " << frame;
  }
  EXPECT_GT(kept, 1000);
  EXPECT_GT(ours.broadphase.m_sets[1].m_leaves, 2);  // objects did settle among the fixed ones
}

// Bounds worked out without the virtual call are Bullet's to the bit: spheres (scaled or not),
// and compounds of one or several children, with and without a margin, under random turns and
// places.
TEST(BroadphaseBounds, SphereAndCompoundBoundsAreBulletsOwn) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1);
  btSphereShape sphere{0.15f};
  btBoxShape box{btVector3(0.3f, 0.2f, 0.5f)};
  btCapsuleShape capsule{0.2f, 0.6f};
  btConvexShape* children[] = {&sphere, &box, &capsule};
  const auto randomTransform = [&](float reach) {
    const btVector3 axis = btVector3(u(rng), u(rng), u(rng)) + btVector3(0, 1e-3f, 0);
    return btTransform(btQuaternion(axis.normalized(), u(rng) * 3.2f), btVector3(u(rng), u(rng), u(rng)) * reach);
  };
  const auto expectBulletsOwn = [](const btCollisionShape& shape, const btTransform& at) {
    btVector3 lo, hi, bulletLo, bulletHi;
    detail::ShapeBounds(shape, at, lo, hi);
    shape.getAabb(at, bulletLo, bulletHi);
    for (int a = 0; a < 3; ++a)
      if (lo[a] != bulletLo[a] || hi[a] != bulletHi[a]) return false;
    return true;
  };
  for (int shape = 0; shape < 20; ++shape) {
    btSphereShape ball(0.05f + 0.5f * (u(rng) + 1));
    if (shape % 2) ball.setLocalScaling(btVector3(1.5f, 1.5f, 1.5f));
    for (int place = 0; place < 50; ++place)
      ASSERT_TRUE(expectBulletsOwn(ball, randomTransform(place % 2 ? 20.0f : 2000.0f))) << shape << " " << place;
  }
  for (int shape = 0; shape < 60; ++shape) {
    btCompoundShape compound(shape % 2 == 0);
    for (int i = 0, n = 1 + shape % 3; i < n; ++i) compound.addChildShape(randomTransform(0.5f), children[rng() % 3]);
    if (shape % 5 == 4) compound.setMargin(0.02f);
    for (int place = 0; place < 50; ++place)
      ASSERT_TRUE(expectBulletsOwn(compound, randomTransform(place % 2 ? 20.0f : 2000.0f))) << shape << " " << place;
  }
}

}  // namespace
}  // namespace pc

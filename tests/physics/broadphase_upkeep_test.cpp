// A step without simulated bodies renews the bounds of the awake objects (kinematic bodies,
// characters) as Bullet's updateAabbs does, but leaves out those whose bounds came since the
// last pair pass and have not moved since. The broadphase must end up just as it would have:
// the same trees, pairs and lists (the lists but for where those awake objects sit in them), and
// the same bounds, also of the objects that kept theirs for not having moved since.
#include <gtest/gtest.h>

#include <random>

#include "platform/physics/PhysicsInternal.h"
#include "tests/physics/BroadphaseWalk.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace pc {
namespace {

using test::IndexOf;
using test::MakeBox;
using test::Walk;

struct Scene {
  test::TestWorld w{World::kPhysicsStep};
  std::vector<Entity*> movers;  // kinematic bodies, a character, a static box and a trigger
  CharacterBody* character = nullptr;

  Scene() {
    for (int x = -2; x < 2; ++x) MakeBox(w, "Tile", {x + 0.5f, -0.5f, 0}, {1, 1, 4});
    for (int i = 0; i < 8; ++i) {
      Entity& e = w.Create("Pest" + std::to_string(i));
      e.GetTransform().SetPosition({i * 0.4f - 1.6f, 0.3f, 0});
      e.AddComponent<SphereCollider>().radius = 0.2f;
      auto& rb = e.AddComponent<Rigidbody>();
      rb.isKinematic = true;
      rb.useGravity = false;
      movers.push_back(&e);
    }
    movers.push_back(&MakeBox(w, "Crate", {1, 0.5f, 1}, {0.5f, 0.5f, 0.5f}));
    movers.push_back(&MakeBox(w, "Room", {0, 1, 0}, {2, 2, 2}, true));
    Entity& player = w.Create("Player");
    player.GetTransform().SetPosition({0, 0.01f, -1});
    character = &player.AddComponent<CharacterBody>();
    character->radius = 0.3f;
    character->height = 1.8f;
    character->center = {0, 0.9f, 0};
  }
  detail::PhysicsImpl& impl() { return *detail::PhysicsAccess::Impl(w.world()); }
};

// The broadphase as something comparable across two worlds built alike: objects by their place
// in the world's list.
struct Snapshot {
  std::vector<std::vector<int>> trees;   // the leaves of each tree, depth first
  std::vector<std::vector<float>> volumes;
  std::vector<std::pair<int, int>> pairs;
  std::vector<std::vector<int>> lists;   // each stage's list, without awake objects
  std::vector<int> stages;
  std::vector<float> bounds;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(detail::PhysicsImpl& impl) {
  Snapshot s;
  btDbvtBroadphase& bp = impl.broadphase;
  for (const btDbvt& tree : bp.m_sets) {
    s.trees.emplace_back();
    s.volumes.emplace_back();
    Walk(tree.m_root, s.trees.back(), s.volumes.back());
  }
  const btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) s.pairs.emplace_back(IndexOf(pairs[i].m_pProxy0), IndexOf(pairs[i].m_pProxy1));
  for (const btDbvtProxy* root : bp.m_stageRoots) {
    s.lists.emplace_back();
    for (const btDbvtProxy* p = root; p; p = p->links[1])
      if (!static_cast<const btCollisionObject*>(p->m_clientObject)->isActive()) s.lists.back().push_back(IndexOf(p));
  }
  const btCollisionObjectArray& objects = impl.dynamics.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    const auto* proxy = static_cast<const btDbvtProxy*>(objects[i]->getBroadphaseHandle());
    s.stages.push_back(proxy->stage);
    for (int a = 0; a < 3; ++a) s.bounds.insert(s.bounds.end(), {proxy->m_aabbMin[a], proxy->m_aabbMax[a]});
  }
  return s;
}

TEST(BroadphaseUpkeep, EndsAsBulletsOwnRenewalOfEveryAwakeObject) {
  Scene ours, bullets;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int frame = 0; frame < 300; ++frame) {
    // The same moves in both: some objects move every frame, some now and then, some stay.
    for (size_t i = 0; i < ours.movers.size(); ++i) {
      const glm::vec3 step(u(rng) * 0.05f, u(rng) * 0.01f, u(rng) * 0.05f);
      if (rng() % (i % 3 + 1) != 0) continue;
      ours.movers[i]->GetTransform().Translate(step);
      bullets.movers[i]->GetTransform().Translate(step);
    }
    const glm::vec3 walk(u(rng) * 0.05f, -0.05f, u(rng) * 0.05f);
    if (frame % 4 != 3) {
      ours.character->Move(walk);
      bullets.character->Move(walk);
    }
    // Bring both up to date now, then make one forget which bounds are new: its step renews
    // every awake object, as Bullet's own updateAabbs does.
    ours.impl().Sync(false);
    bullets.impl().Sync(false);
    const btCollisionObjectArray& objects = bullets.impl().dynamics.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      objects[i]->setUserIndex3(-1);
      static_cast<detail::ObjectLink*>(objects[i]->getUserPointer())->boundsRevision = -1;
    }
    ours.w.Frames(1);
    bullets.w.Frames(1);
    ASSERT_TRUE(Take(ours.impl()) == Take(bullets.impl())) << frame;
  }
  EXPECT_GT(ours.impl().broadphase.m_sets[1].m_leaves, 4);  // objects did settle among the fixed ones
}

}  // namespace
}  // namespace pc

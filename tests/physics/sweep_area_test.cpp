// A character's sweeps through the solids of an area found once per move give the answers of
// sweeps that walk Bullet's broadphase each time: the same hit, and of equally near hits the
// same one (floor tiles side by side are met at the same fraction).
#include <gtest/gtest.h>

#include <random>

#include "platform/physics/PhysicsInternal.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace pc {
namespace {

using test::MakeBox;

TEST(SweepArea, GivesTheAnswersOfBulletsWalkOnRandomWorlds) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    test::TestWorld w(World::kPhysicsStep);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1, 1), size(0.2f, 1.2f);
    // Floor tiles with one top, then furniture of every kind: some turned about the vertical
    // only, some any way, some triggers, some on kinematic bodies that keep moving.
    for (int x = -3; x < 3; ++x)
      for (int z = -3; z < 3; ++z) MakeBox(w, "Tile", {x + 0.5f, -0.5f, z + 0.5f}, {1, 1, 1});
    std::vector<Entity*> movers;
    for (int i = 0; i < 30; ++i) {
      Entity& e = w.Create("Thing" + std::to_string(i));
      e.GetTransform().SetPosition(glm::vec3(u(rng) * 3, u(rng) + 0.8f, u(rng) * 3));
      e.GetTransform().SetRotation(i % 3 == 0 ? EulerDegrees(glm::vec3(u(rng), u(rng), u(rng)) * 180.0f)
                                              : EulerDegrees(glm::vec3(0, u(rng) * 180.0f, 0)));
      Collider* c = nullptr;
      switch (i % 3) {
        case 0:
        case 1: {
          auto& box = e.AddComponent<BoxCollider>();
          box.size = glm::vec3(size(rng), size(rng), size(rng));
          c = &box;
          break;
        }
        case 2: {
          auto& sphere = e.AddComponent<SphereCollider>();
          sphere.radius = size(rng) * 0.5f;
          c = &sphere;
          break;
        }
      }
      c->isTrigger = i % 7 == 3;
      if (i % 4 == 1) {
        auto& rb = e.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        movers.push_back(&e);
      }
    }
    Entity& player = w.Create("Player");
    auto& body = player.AddComponent<CharacterBody>();
    w.Frames(1);
    detail::PhysicsImpl& impl = *detail::PhysicsAccess::Impl(w.world());
    const btCollisionObject* self = detail::PhysicsAccess::Existing(body)->object.get();
    ASSERT_NE(self, nullptr);
    const btCapsuleShape capsule(0.3f, 1.2f);

    int hits = 0, onTiles = 0;  // a capsule over tiles mostly meets two or more at once
    detail::SweepArea area;
    for (int round = 0; round < 40; ++round) {
      for (Entity* e : movers) e->GetTransform().Translate(glm::vec3(u(rng), u(rng) * 0.2f, u(rng)) * 0.1f);
      w.Frames(1);
      impl.Sync(false);
      const glm::vec3 at(u(rng) * 3, 0.91f + std::max(0.0f, u(rng)), u(rng) * 3);
      const float reach = 0.05f + 0.5f * (u(rng) + 1);
      impl.FindSweepArea(capsule, at, reach, self, area);
      for (int i = 0; i < 25; ++i) {
        // Mostly inside the area, some reaching out of it (those walk Bullet's trees anyway).
        const glm::vec3 from = at + glm::vec3(u(rng), u(rng), u(rng)) * reach * 0.3f;
        glm::vec3 delta = glm::vec3(u(rng), u(rng) * 2, u(rng)) * reach * (i % 5 == 0 ? 3.0f : 0.6f);
        if (i % 4 == 0) delta = glm::vec3(0, -reach * 0.7f, 0);  // straight down onto the tiles
        detail::SweepHit ours, bullets;
        const bool hit = impl.Sweep(capsule, self, from, from + delta, ours, &area);
        ASSERT_EQ(hit, impl.Sweep(capsule, self, from, from + delta, bullets)) << seed << " " << round << " " << i;
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(ours.fraction, bullets.fraction);
        EXPECT_EQ(ours.point, bullets.point);
        EXPECT_EQ(ours.normal, bullets.normal);
        EXPECT_EQ(ours.collider, bullets.collider) << seed << " " << round << " " << i;
        if (i % 4 == 0 && ours.collider && ours.collider->GetEntity().Name() == "Tile") ++onTiles;
      }
    }
    EXPECT_GT(hits, 200) << seed;
    EXPECT_GT(onTiles, 20) << seed;
  }
}

}  // namespace
}  // namespace pc

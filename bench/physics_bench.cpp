// Ray casts against a house-sized static scene: four 5 × 5 m rooms of walls (with door gaps),
// floor and ceiling, and 40 furniture boxes. Goal: over 500,000 ray casts per second. And a
// character walking about the same house, and the capsule sweeps its moves are made of.
//
// The "VsBullet" benchmarks do the same work through Bullet's own query (rayTest,
// convexSweepTest) on the very same collision world, in turns with ours, so the ratio of the two
// rates says what our bounds list and direct sweeps are worth on this machine.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "bench/SideBySide.h"
#include "platform/PlatformTypes.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsLayer.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

class House {
 public:
  House() {
    pc::AddPhysicsSystem(world_, pc::PlatformOptions{});
    physics_ = pc::PhysicsWorld::Of(world_);
    const int wall = pc::layers::Find("Wall"), floor = pc::layers::Find("Floor"),
              furniture = pc::layers::Find("Furniture");
    Box("Floor", {5, -0.1f, 5}, {10.4f, 0.2f, 10.4f}, floor);
    Box("Ceiling", {5, 2.7f, 5}, {10.4f, 0.2f, 10.4f}, wall);
    for (int rx = 0; rx < 2; ++rx) {
      for (int rz = 0; rz < 2; ++rz) {
        const float x0 = rx * 5.0f, z0 = rz * 5.0f;
        // Two walls of each room, the shared ones with a 1 m door gap.
        Box("WallA", {x0 + 1.0f, 1.3f, z0}, {2.0f, 2.6f, 0.2f}, wall);
        Box("WallB", {x0 + 4.0f, 1.3f, z0}, {2.0f, 2.6f, 0.2f}, wall);
        Box("WallC", {x0, 1.3f, z0 + 1.0f}, {0.2f, 2.6f, 2.0f}, wall);
        Box("WallD", {x0, 1.3f, z0 + 4.0f}, {0.2f, 2.6f, 2.0f}, wall);
        for (int i = 0; i < 10; ++i) {  // furniture
          const float fx = x0 + 0.8f + (i % 4) * 1.1f, fz = z0 + 0.8f + (i / 4) * 1.5f;
          const float h = 0.4f + 0.15f * static_cast<float>(i % 5);
          Box("Furniture", {fx, h * 0.5f, fz}, {0.6f, h, 0.5f}, furniture);
        }
      }
    }
    Box("OuterE", {10, 1.3f, 5}, {0.2f, 2.6f, 10.4f}, wall);
    Box("OuterS", {5, 1.3f, 10}, {10.4f, 2.6f, 0.2f}, wall);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0.3f, 9.7f), height(0.3f, 2.3f), dir(-1.0f, 1.0f);
    for (auto& r : rays_) {
      r.origin = {pos(rng), height(rng), pos(rng)};
      r.direction = glm::normalize(glm::vec3(dir(rng), dir(rng) * 0.5f, dir(rng)) + glm::vec3(1e-3f));
    }
    physics_->SyncTransforms();
  }

  pc::World& world() { return world_; }
  pc::PhysicsWorld& physics() { return *physics_; }
  pc::detail::PhysicsImpl& impl() { return *pc::detail::PhysicsAccess::Impl(world_); }
  const pc::Ray& ray(size_t i) const { return rays_[i % rays_.size()]; }
  pc::Entity& first() { return *world_.Roots().front(); }

 private:
  void Box(const char* name, glm::vec3 at, glm::vec3 size, int layer) {
    pc::Entity& e = world_.CreateEntity(name);
    e.SetLayer(layer);
    e.GetTransform().SetPosition(at);
    e.AddComponent<pc::BoxCollider>().size = size;
  }
  pc::World world_;
  pc::PhysicsWorld* physics_ = nullptr;
  std::array<pc::Ray, 4096> rays_;
};

void Report(benchmark::State& state, size_t hits) {
  state.SetItemsProcessed(state.iterations());
  state.counters["rays/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// The tools' rays: a few metres (spray gun, vacuum cleaner).
void BM_RaycastHouseShort(benchmark::State& state) {
  House house;
  size_t i = 0, hits = 0;
  pc::RaycastHit hit;
  for (auto _ : state) {
    const pc::Ray& r = house.ray(i++);
    hits += house.physics().Raycast(r.origin, r.direction, 3.0f, pc::layers::RaycastDefault(), hit);
  }
  Report(state, hits);
}
BENCHMARK(BM_RaycastHouseShort);

// The look ray of the interaction check: unlimited length.
void BM_RaycastHouseUnlimited(benchmark::State& state) {
  House house;
  size_t i = 0, hits = 0;
  pc::RaycastHit hit;
  for (auto _ : state) {
    const pc::Ray& r = house.ray(i++);
    hits += house.physics().Raycast(r.origin, r.direction, INFINITY, pc::layers::RaycastDefault(), hit);
  }
  Report(state, hits);
}
BENCHMARK(BM_RaycastHouseUnlimited);

// Our ray casts and Bullet's closest-hit rayTest on the same world, in turns. Bullet's reaches
// every object (the house has no ignored layer and no trigger), as ours do with the default mask.
void RaysAgainstBullet(benchmark::State& state, float length) {
  House house;
  btCollisionWorld& bullet = house.impl().dynamics;
  pc::bench::SideBySide timing;
  // Bullet casts the same rays half the set later, not the ones ours has just warmed the caches for.
  size_t i = 0, j = 2048, hits = 0, bulletHits = 0;
  pc::RaycastHit hit;
  for (auto _ : state)
    timing.Turn(
        64,
        [&] {
          const pc::Ray& r = house.ray(i++);
          hits += house.physics().Raycast(r.origin, r.direction, length, pc::layers::RaycastDefault(), hit);
        },
        [&] {
          const pc::Ray& r = house.ray(j++);
          const btVector3 from = pc::detail::ToBt(r.origin), to = pc::detail::ToBt(r.origin + r.direction * length);
          btCollisionWorld::ClosestRayResultCallback cb(from, to);
          cb.m_collisionFilterGroup = pc::detail::kCharacterGroup;  // what the house's solids pair with
          bullet.rayTest(from, to, cb);
          bulletHits += cb.hasHit();
        });
  timing.Report(state);
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(std::max<size_t>(1, i));
  state.counters["bullet_hit%"] = 100.0 * static_cast<double>(bulletHits) / static_cast<double>(std::max<size_t>(1, j - 2048));
}
void BM_RaycastHouseShortVsBullet(benchmark::State& state) { RaysAgainstBullet(state, 3.0f); }
BENCHMARK(BM_RaycastHouseShortVsBullet);
void BM_RaycastHouseUnlimitedVsBullet(benchmark::State& state) { RaysAgainstBullet(state, pc::PhysicsWorld::kMaxRayDistance); }
BENCHMARK(BM_RaycastHouseUnlimitedVsBullet);

// Worst case: something moved before every ray, so every ray first re-syncs the scene.
void BM_RaycastHouseAfterEachMove(benchmark::State& state) {
  House house;
  size_t i = 0, hits = 0;
  pc::RaycastHit hit;
  pc::Entity& moved = house.first();
  const glm::vec3 at = moved.GetTransform().Position();
  for (auto _ : state) {
    moved.GetTransform().SetPosition(at + glm::vec3(0, (i & 1) ? 1e-4f : 0.0f, 0));
    const pc::Ray& r = house.ray(i++);
    hits += house.physics().Raycast(r.origin, r.direction, INFINITY, pc::layers::RaycastDefault(), hit);
  }
  Report(state, hits);
}
BENCHMARK(BM_RaycastHouseAfterEachMove);

// A player-sized character walking with gravity towards a new point of the house every second
// (60 moves): it slides along walls and furniture, and each move sweeps its capsule several times.
void BM_CharacterWalksHouse(benchmark::State& state) {
  House house;
  pc::Entity& player = house.world().CreateEntity("Player");
  const glm::vec3 start(2.5f, 0.0f, 2.5f);
  player.GetTransform().SetPosition(start);
  auto& body = player.AddComponent<pc::CharacterBody>();
  body.center = {0, 0.9f, 0};
  body.radius = 0.3f;
  body.height = 1.8f;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(0.5f, 9.5f);
  glm::vec3 goal = start;
  size_t i = 0, blocked = 0;
  for (auto _ : state) {
    if (i++ % 60 == 0) goal = {pos(rng), 0.0f, pos(rng)};
    glm::vec3 along = goal - player.GetTransform().Position();
    along.y = 0;
    const glm::vec3 step = glm::length(along) > 0.1f ? glm::normalize(along) * 0.06f : glm::vec3(0.0f);
    body.Move(step + glm::vec3(0, -0.05f, 0));
    blocked += (body.LastCollisionFlags() & pc::CharacterBody::kSides) != 0;
    if (player.GetTransform().Position().y < -1) player.GetTransform().SetPosition(start);  // out of a door gap
  }
  state.counters["moves/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["blocked%"] = 100.0 * static_cast<double>(blocked) / static_cast<double>(std::max<size_t>(1, i));
}
BENCHMARK(BM_CharacterWalksHouse);

// Sweeps of a player's capsule (0.3 m radius, 1.8 m tall), a walking step long (2-10 cm) or a
// fall (up to 1 m), from random places of the house: the queries a character's moves are made of.
struct CapsuleSweeps {
  CapsuleSweeps() : capsule(0.3f, 1.2f) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(0.3f, 9.7f), turn(0.0f, 6.2832f), step(0.02f, 0.1f), fall(0.1f, 1.0f);
    for (size_t i = 0; i < moves.size(); ++i) {
      const btVector3 from(pos(rng), 0.95f, pos(rng));
      const float a = turn(rng);
      const btVector3 delta = i % 4 == 3 ? btVector3(0, -fall(rng), 0) : btVector3(std::cos(a), 0, std::sin(a)) * step(rng);
      moves[i] = {from, from + delta};
    }
    house.physics().SyncTransforms();
  }
  House house;
  btCapsuleShape capsule;
  std::array<std::pair<btVector3, btVector3>, 4096> moves;
};

// Our sweeps (direct against upright boxes, Bullet's narrow phase for the rest) and Bullet's
// convexSweepTest with the same capsule, in turns.
void BM_CapsuleSweepHouseVsBullet(benchmark::State& state) {
  CapsuleSweeps sweeps;
  btCollisionWorld& bullet = sweeps.house.impl().dynamics;
  pc::bench::SideBySide timing;
  size_t i = 0, j = 2048, hits = 0, bulletHits = 0;  // Bullet half the set behind, as with rays
  pc::detail::SweepHit hit;
  for (auto _ : state)
    timing.Turn(
        64,
        [&] {
          const auto& [from, to] = sweeps.moves[i++ % sweeps.moves.size()];
          hits += sweeps.house.impl().Sweep(sweeps.capsule, nullptr, pc::detail::ToGlm(from), pc::detail::ToGlm(to), hit);
        },
        [&] {
          const auto& [from, to] = sweeps.moves[j++ % sweeps.moves.size()];
          const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
          btCollisionWorld::ClosestConvexResultCallback cb(from, to);
          cb.m_collisionFilterGroup = pc::detail::kCharacterGroup;
          bullet.convexSweepTest(&sweeps.capsule, a, b, cb, 0);
          bulletHits += cb.hasHit();
        });
  timing.Report(state);
  state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(std::max<size_t>(1, i));
  state.counters["bullet_hit%"] = 100.0 * static_cast<double>(bulletHits) / static_cast<double>(std::max<size_t>(1, j - 2048));
}
BENCHMARK(BM_CapsuleSweepHouseVsBullet);

}  // namespace

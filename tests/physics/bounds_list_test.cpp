// The bounds list that ray casts walk (its grid of fixed objects and its blocks of the rest),
// against a plain test of every object's bounds in a Bullet world whose objects come, go, move
// and change layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include "platform/physics/BoundsList.h"

namespace pc::detail {
namespace {

// Where from + t·delta (t in [0, 1]) first meets [lo, hi] widened by `grow`.
std::optional<double> Enter(const btVector3& lo, const btVector3& hi, const btVector3& from, const btVector3& delta,
                            double grow) {
  double enter = 0, leave = 1;
  for (int i = 0; i < 3; ++i) {
    const double a = lo[i] - grow - from[i], b = hi[i] + grow - from[i];
    if (delta[i] == 0) {
      if (a > 0 || b < 0) return std::nullopt;
      continue;
    }
    double t0 = a / delta[i], t1 = b / delta[i];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter <= leave ? std::optional<double>(enter) : std::nullopt;
}

// Here an object's layer bit lives in its second user index.
uint32_t LayerOf(const btCollisionObject& o) { return static_cast<uint32_t>(o.getUserIndex2()); }

// `ground`: a ground of this half size under everything (a world far larger than the house,
// whose grid cells grow to match), or none.
void FindsWhatAPlainTestFinds(float ground) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1, 1), size(0.1f, 1.5f);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  BoundsList list;
  auto place = [&](btCollisionObject& o) {
    o.setWorldTransform(btTransform(btQuaternion(u(rng), u(rng), u(rng), 1).normalized(),
                                    btVector3(u(rng), u(rng), u(rng)) * 10));
  };
  auto add = [&] {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(size(rng), size(rng), size(rng))));
    objects.push_back(std::make_unique<btCollisionObject>());
    btCollisionObject& o = *objects.back();
    o.setCollisionShape(shapes.back().get());
    place(o);
    o.setUserIndex2(1 << (rng() % 4));
    world.addCollisionObject(&o);
    list.Add(o, LayerOf(o));
  };
  btBoxShape groundShape(btVector3(ground, 1, ground));
  btCollisionObject groundObject;
  if (ground > 0) {
    groundObject.setCollisionShape(&groundShape);
    groundObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -12, 0)));
    groundObject.setUserIndex2(1);
    world.addCollisionObject(&groundObject);
    list.Add(groundObject, 1);
  }
  for (int i = 0; i < 60; ++i) add();

  for (int round = 0; round < 20; ++round) {
    // Some move, one goes, one or two come: enough changes to reorder the list now and then.
    for (int i = 0; i < 5; ++i) {
      btCollisionObject& o = *objects[rng() % objects.size()];
      place(o);
      world.updateSingleAabb(&o);
      list.Update(o);
    }
    const size_t gone = rng() % objects.size();
    list.Remove(*objects[gone]);
    world.removeCollisionObject(objects[gone].get());
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(gone));
    for (int i = 0; i < 1 + round % 2; ++i) add();
    if (round % 4 == 3) list.UpdateAll();  // (counts as a step)
    if (round % 3 == 2) {
      objects[rng() % objects.size()]->setUserIndex2(1 << (rng() % 4));
      list.SetLayers(&LayerOf);
    }

    for (int i = 0; i < 100; ++i) {
      // Across the world, short (as most rays are), along an axis, or from far outside.
      const btVector3 from = btVector3(u(rng), u(rng), u(rng)) * (i % 4 == 3 ? 40 : 12);
      btVector3 delta = (btVector3(u(rng), u(rng), u(rng)) * 12 - from) * (i % 4 == 1 ? 0.05f : 1.0f);
      if (i % 4 == 2) {
        const float length = delta[i % 3] * 0.1f;
        delta.setZero();
        delta[i % 3] = length;
      }
      const uint32_t layers = i % 3 == 0 ? ~0u : 1 + rng() % 15;
      const std::vector<BoundsList::Candidate>& found = list.Along(from, delta, layers);
      EXPECT_TRUE(std::is_sorted(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.enter < b.enter || (a.enter == b.enter && a.slot < b.slot);
      }));
      for (const auto& o : objects) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        const auto it = std::find_if(found.begin(), found.end(), [&](const auto& c) { return c.object == o.get(); });
        if (!(LayerOf(*o) & layers)) {
          EXPECT_EQ(it, found.end()) << round << " " << i;
          continue;
        }
        // Every object whose bounds the segment meets is found, entered where it enters them or
        // the bounds widened by the list's hair; beyond a hair away, none.
        if (const auto enter = Enter(p->m_aabbMin, p->m_aabbMax, from, delta, 0)) {
          ASSERT_NE(it, found.end()) << round << " " << i;
          EXPECT_LE(it->enter, *enter + 1e-6) << round << " " << i;
          EXPECT_GE(it->enter, *Enter(p->m_aabbMin, p->m_aabbMax, from, delta, 2e-4) - 1e-5) << round << " " << i;
        } else if (!Enter(p->m_aabbMin, p->m_aabbMax, from, delta, 1e-3)) {
          EXPECT_EQ(it, found.end()) << round << " " << i;
        }
      }
    }
  }
  for (const auto& o : objects) world.removeCollisionObject(o.get());
  if (ground > 0) world.removeCollisionObject(&groundObject);
}

TEST(BoundsList, FindsTheObjectsOnTheLayersASegmentMeetsNearestFirst) { FindsWhatAPlainTestFinds(0); }
TEST(BoundsList, SoDoesItInAWorldFarLargerThanAHouse) { FindsWhatAPlainTestFinds(1e6f); }

}  // namespace
}  // namespace pc::detail

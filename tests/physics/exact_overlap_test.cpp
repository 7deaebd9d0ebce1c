// The direct sphere/box touch test against Bullet's general pair test, over many placements.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/physics/ExactOverlap.h"

namespace pc::detail {
namespace {

struct BulletPair {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};

  // Bullet's answer: the closest points of the two, touching when their distance is <= 0.
  bool Touching(btCollisionObject& a, btCollisionObject& b) {
    struct Result : btCollisionWorld::ContactResultCallback {
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
      }
      bool touching = false;
    } result;
    world.contactPairTest(&a, &b, result);
    return result.touching;
  }
};

TEST(ExactOverlap, SpheresAndBoxesAgreeWithBulletAwayFromTheSurface) {
  BulletPair bullet;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1, 1), size(0.05f, 1.0f);
  int touching = 0, apart = 0;
  for (int i = 0; i < 4000; ++i) {
    std::unique_ptr<btCollisionShape> shapes[2];
    for (auto& shape : shapes) {
      if (rng() % 2) {
        shape = std::make_unique<btSphereShape>(size(rng));
      } else {
        auto box = std::make_unique<btBoxShape>(btVector3(size(rng), size(rng), size(rng)));
        const btVector3 half = box->getHalfExtentsWithMargin();
        box->setMargin(std::min(0.04f, 0.2f * half[half.minAxis()]));  // as the game sizes margins
        shape = std::move(box);
      }
    }
    if (shapes[0]->getShapeType() == BOX_SHAPE_PROXYTYPE && shapes[1]->getShapeType() == BOX_SHAPE_PROXYTYPE)
      continue;  // left to Bullet
    btCollisionObject objects[2];
    for (int k = 0; k < 2; ++k) {
      objects[k].setCollisionShape(shapes[k].get());
      btQuaternion turn(btVector3(u(rng), u(rng), u(rng) + 1.5f).normalized(), u(rng) * 3.2f);
      objects[k].setWorldTransform(btTransform(turn, btVector3(u(rng), u(rng), u(rng)) * 1.5f));
    }
    const std::optional<bool> ours = TouchExactly(objects[0], objects[1]);
    ASSERT_TRUE(ours.has_value()) << i;
    // Skip the placements that graze: there GJK's tolerance decides.
    objects[1].getWorldTransform().getOrigin() *= 1.001f;
    const bool outward = *TouchExactly(objects[0], objects[1]);
    objects[1].getWorldTransform().getOrigin() *= 0.999f / 1.001f;
    const bool inward = *TouchExactly(objects[0], objects[1]);
    objects[1].getWorldTransform().getOrigin() /= 0.999f;
    if (outward != *ours || inward != *ours) continue;
    EXPECT_EQ(*ours, bullet.Touching(objects[0], objects[1])) << i;
    ++(*ours ? touching : apart);
  }
  EXPECT_GT(touching, 300);
  EXPECT_GT(apart, 300);
}

TEST(ExactOverlap, OtherPairsAreLeftToTheGeneralTest) {
  btBoxShape box(btVector3(1, 1, 1));
  btCapsuleShape capsule(0.5f, 1.0f);
  btCollisionObject a, b;
  a.setCollisionShape(&box);
  b.setCollisionShape(&capsule);
  EXPECT_FALSE(TouchExactly(a, b).has_value());
  b.setCollisionShape(&box);
  EXPECT_FALSE(TouchExactly(a, b).has_value());
}

}  // namespace
}  // namespace pc::detail

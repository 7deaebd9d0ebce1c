// The direct touch tests against Bullet's general pair test, over many placements.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/physics/ExactOverlap.h"
#include "platform/physics/PhysicsInternal.h"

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
  // The same for two objects not yet in the world.
  bool TouchingAdded(btCollisionObject (&objects)[2]) {
    for (btCollisionObject& o : objects) world.addCollisionObject(&o);
    const bool touching = Touching(objects[0], objects[1]);
    for (btCollisionObject& o : objects) world.removeCollisionObject(&o);
    return touching;
  }
};

btQuaternion RandomTurn(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(-1, 1);
  return btQuaternion(btVector3(u(rng), u(rng), u(rng) + 1.5f).normalized(), u(rng) * 3.2f);
}

// Spheres, boxes (with margins as the game sizes them) and capsules, each also as the single
// child of a compound, as a body of one collider is.
struct Shapes {
  std::vector<std::unique_ptr<btCollisionShape>> owned;
  bool sphere = false;  // the shape, or the compound's child
  bool box = false;

  btCollisionShape* Make(std::mt19937& rng) {
    std::uniform_real_distribution<float> size(0.05f, 1.0f), u(-1, 1);
    const unsigned kind = rng() % 3;
    sphere = kind == 0;
    box = kind == 1;
    if (kind == 0) {
      owned.push_back(std::make_unique<btSphereShape>(size(rng)));
    } else if (kind == 1) {
      auto box = std::make_unique<btBoxShape>(btVector3(size(rng), size(rng), size(rng)));
      box->setMargin(BoxMargin(box->getHalfExtentsWithMargin()));
      owned.push_back(std::move(box));
    } else {
      owned.push_back(std::make_unique<btCapsuleShape>(size(rng), 2 * size(rng)));
    }
    if (rng() % 3 == 0) {
      auto compound = std::make_unique<btCompoundShape>(true, 1);
      compound->addChildShape(btTransform(RandomTurn(rng), btVector3(u(rng), u(rng), u(rng)) * 0.3f),
                              owned.back().get());
      owned.push_back(std::move(compound));
    }
    return owned.back().get();
  }
};

// Also: objects whose broadphase bounds do not meet never touch (trigger tests skip them).
TEST(ExactOverlap, PairsWithASphereAgreeWithBulletAwayFromTheSurface) {
  BulletPair bullet;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1, 1);
  int touching = 0, apart = 0, general = 0, boundsApart = 0;
  for (int i = 0; i < 6000; ++i) {
    Shapes shapes;
    btCollisionObject objects[2];
    bool anySphere = false, boxes = true;
    for (btCollisionObject& o : objects) {
      o.setCollisionShape(shapes.Make(rng));
      anySphere = anySphere || shapes.sphere;
      boxes = boxes && shapes.box;
      o.setWorldTransform(btTransform(RandomTurn(rng), btVector3(u(rng), u(rng), u(rng)) * 1.5f));
    }
    for (btCollisionObject& o : objects) bullet.world.addCollisionObject(&o);
    if (!BoundsMeet(objects[0], objects[1])) {
      EXPECT_FALSE(bullet.Touching(objects[0], objects[1])) << i;
      ++boundsApart;
    }
    for (btCollisionObject& o : objects) bullet.world.removeCollisionObject(&o);
    const std::optional<bool> ours = TouchExactly(objects[0], objects[1]);
    if (!boxes) {
      ASSERT_EQ(ours.has_value(), anySphere) << i;  // the rest is left to Bullet
    }
    if (!ours || boxes) {  // (two boxes: see below)
      ++general;
      continue;
    }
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
  EXPECT_GT(touching, 600);
  EXPECT_GT(apart, 600);
  EXPECT_GT(general, 600);
  EXPECT_GT(boundsApart, 600);
}

// A character's capsule in a room's trigger box: upright capsules against boxes turned about the
// vertical (also upside down, or as a body's one child turned the same way), and ones tilted,
// which are left to Bullet.
TEST(ExactOverlap, UprightCapsulesInBoxesAgreeWithBulletAwayFromTheSurface) {
  BulletPair bullet;
  std::mt19937 rng(6);
  std::uniform_real_distribution<float> u(-1, 1), size(0.05f, 1.0f);
  int touching = 0, apart = 0, tilted = 0;
  for (int i = 0; i < 6000; ++i) {
    btCapsuleShape capsule(size(rng), 2 * size(rng));
    btBoxShape box(btVector3(size(rng), size(rng), size(rng)) * 1.5f);
    box.setMargin(BoxMargin(box.getHalfExtentsWithMargin()));
    btCompoundShape body(true, 1);
    body.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(u(rng), u(rng), u(rng)) * 0.3f), &box);
    btCollisionObject objects[2];
    objects[0].setCollisionShape(&capsule);
    objects[0].setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(u(rng), u(rng), u(rng)) * 2.0f));
    btQuaternion turn(btVector3(0, 1, 0), 3.2f * u(rng));
    if (i % 5 == 0) turn *= btQuaternion(btVector3(1, 0, 0), SIMD_PI);
    const bool tilt = i % 7 == 0;
    if (tilt) turn *= btQuaternion(btVector3(0, 0, 1), 0.01f + 0.5f * size(rng));
    objects[1].setCollisionShape(i % 3 ? static_cast<btCollisionShape*>(&box) : &body);
    objects[1].setWorldTransform(btTransform(turn, btVector3(u(rng), u(rng), u(rng))));
    if (i % 2) std::swap(objects[0], objects[1]);
    const std::optional<bool> ours = TouchExactly(objects[0], objects[1]);
    ASSERT_EQ(ours.has_value(), !tilt) << i;
    if (!ours) {
      ++tilted;
      continue;
    }
    // Skip the placements that graze, as above.
    btCollisionObject& capsuleObject = objects[i % 2];
    const btVector3 at = capsuleObject.getWorldTransform().getOrigin();
    bool steady = true;
    for (const btVector3 shift : {btVector3(1e-3f, 0, 0), btVector3(0, -1e-3f, 0), btVector3(0, 0, 1e-3f),
                                  btVector3(-1e-3f, 1e-3f, -1e-3f)}) {
      capsuleObject.getWorldTransform().setOrigin(at + shift);
      steady = steady && *TouchExactly(objects[0], objects[1]) == *ours;
    }
    capsuleObject.getWorldTransform().setOrigin(at);
    if (!steady) continue;
    EXPECT_EQ(*ours, bullet.TouchingAdded(objects)) << i;
    ++(*ours ? touching : apart);
  }
  EXPECT_GT(touching, 1000);
  EXPECT_GT(apart, 1000);
  EXPECT_GT(tilted, 500);
}

// Two boxes (as a room's trigger meets the furniture): turned about the vertical, as most are,
// or any way, and apart, overlapping or grazing. Where an answer is given it is Bullet's; the
// grazes are left to Bullet.
TEST(ExactOverlap, BoxesClearlyApartOrOverlappingAgreeWithBullet) {
  BulletPair bullet;
  std::mt19937 rng(8);
  std::uniform_real_distribution<float> u(-1, 1), size(0.02f, 1.5f);
  int touching = 0, apart = 0, left = 0;
  for (int i = 0; i < 6000; ++i) {
    std::unique_ptr<btBoxShape> boxes[2];
    btCollisionObject objects[2];
    for (int k = 0; k < 2; ++k) {
      boxes[k] = std::make_unique<btBoxShape>(btVector3(size(rng), size(rng) * (i % 4 ? 1.0f : 0.05f), size(rng)));
      boxes[k]->setMargin(BoxMargin(boxes[k]->getHalfExtentsWithMargin()));
      const btQuaternion turn = i % 3 == 0 ? RandomTurn(rng)
                                           : btQuaternion(btVector3(0, 1, 0), i % 3 == 1 ? 3.2f * u(rng) : 0.0f);
      objects[k].setCollisionShape(boxes[k].get());
      objects[k].setWorldTransform(btTransform(turn, btVector3(u(rng), u(rng), u(rng)) * 2.0f + btVector3(3, 1, -2)));
    }
    const std::optional<bool> ours = TouchExactly(objects[0], objects[1]);
    if (!ours) {
      ++left;
      continue;
    }
    EXPECT_EQ(*ours, bullet.TouchingAdded(objects)) << i;
    ++(*ours ? touching : apart);
  }
  EXPECT_GT(touching, 1000);
  EXPECT_GT(apart, 1000);
  EXPECT_LT(left, 1500);
}

}  // namespace
}  // namespace pc::detail

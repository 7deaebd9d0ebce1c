// The direct sweep of an upright capsule against upright boxes and spheres, compared with
// Bullet's own sweep over many placements, and the pairs it leaves to Bullet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "platform/physics/CapsuleSweep.h"
#include "platform/physics/ExactOverlap.h"
#include "platform/physics/PhysicsInternal.h"

namespace pc::detail {
namespace {

// Bullet's answer: its own convexSweepTest in a world holding just the object.
struct BulletSweep {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};

  bool Sweep(const btConvexShape& cast, const btVector3& from, const btVector3& to, btCollisionObject& object,
             SweepContact& contact) {
    world.addCollisionObject(&object);
    const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    btCollisionWorld::ClosestConvexResultCallback result(from, to);
    world.convexSweepTest(&cast, a, b, result, 0);
    world.removeCollisionObject(&object);
    if (!result.hasHit()) return false;
    contact = {result.m_closestHitFraction, result.m_hitPointWorld, result.m_hitNormalWorld};
    return true;
  }
};

// A box as the physics world builds one, margin included.
std::unique_ptr<btBoxShape> MakeBox(const btVector3& half) {
  auto box = std::make_unique<btBoxShape>(half);
  box->setMargin(BoxMargin(half));
  return box;
}

TEST(CapsuleSweep, UprightBoxesGetBulletsAnswer) {
  BulletSweep bullet;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1), unit(0, 1);
  int hits = 0, rounded = 0, misses = 0, inside = 0, grazing = 0;
  const int cases = 12000;
  for (int i = 0; i < cases; ++i) {
    const btCapsuleShape capsule(0.1f + 0.5f * unit(rng), 1.6f * unit(rng));
    const auto box = MakeBox(btVector3(0.02f, 0.02f, 0.02f) + 2 * btVector3(unit(rng), unit(rng), unit(rng)));
    btCollisionObject object;
    object.setCollisionShape(box.get());
    btQuaternion turn(btVector3(0, 1, 0), 3.2f * u(rng));
    if (i % 4 == 0) turn *= btQuaternion(btVector3(1, 0, 0), SIMD_PI);  // upside down is still upright
    const btVector3 centre = 2 * btVector3(u(rng), u(rng), u(rng));
    object.setWorldTransform(btTransform(turn, centre));

    // From around the box towards a point near it, some moves short (a character's), some long.
    const btVector3 from = centre + btVector3(u(rng), u(rng), u(rng)).normalized() * (0.3f + 3 * unit(rng));
    const btVector3 aim = centre + box->getHalfExtentsWithMargin() * btVector3(u(rng), u(rng), u(rng)) * 1.3f;
    const btScalar length = i % 2 ? 0.01f + 0.3f * unit(rng) : 0.5f + 5 * unit(rng);
    const btVector3 to = from + (aim - from).normalized() * length;

    SweepContact ours;
    const SweepOutcome outcome = SweepDirectly(capsule, from, to, object, ours);
    if (outcome == SweepOutcome::kUndecided) {
      ++inside;
      continue;
    }
    // Skip the sweeps Bullet's tolerance decides: it stops once the gap is at most 1e-3, so a
    // path passing or ending about that close, or a step landing about that close, is a hit or a
    // miss, or a step more or less, by float noise. Such sweeps change answer when moved by 1e-4.
    bool steady = true;
    for (const btVector3 shift : {btVector3(1e-4f, 0, 0), btVector3(0, -1e-4f, 0), btVector3(0, 0, 1e-4f)}) {
      SweepContact moved;
      const SweepOutcome again = SweepDirectly(capsule, from + shift, to + shift, object, moved);
      if (again != outcome || (outcome == SweepOutcome::kHit && btFabs(moved.fraction - ours.fraction) * length > 1e-3f))
        steady = false;
    }
    if (!steady) {
      ++grazing;
      continue;
    }

    SweepContact theirs;
    const bool bulletHit = bullet.Sweep(capsule, from, to, object, theirs);
    ASSERT_EQ(outcome == SweepOutcome::kHit, bulletHit) << i;
    if (!bulletHit) {
      ++misses;
      continue;
    }
    ++hits;
    EXPECT_NEAR(ours.fraction * length, theirs.fraction * length, 1e-4f) << i;
    EXPECT_NEAR((ours.normal - theirs.normal).length(), 0, 1e-3f) << i;
    EXPECT_NEAR(ours.normal.length(), 1, 1e-5f) << i;
    // The capsule's side against a face or an upright edge touches along a segment, where
    // either answer may pick any point: there only the point's place across is compared.
    const btVector3 offset = ours.point - theirs.point;
    if (btFabs(ours.normal.y()) < 1e-5f) {
      EXPECT_NEAR(btVector3(offset.x(), 0, offset.z()).length(), 0, 1e-3f) << i;
      EXPECT_LE(btFabs(ours.point.y() - centre.y()), box->getHalfExtentsWithMargin().y() + 1e-4f) << i;
    } else {
      EXPECT_NEAR(offset.length(), 0, 1e-3f) << i;
    }
    const btVector3 across = (btMatrix3x3(turn).transpose() * ours.normal).absolute();  // in the box's frame
    if (across[across.maxAxis()] < 0.999f) ++rounded;
  }
  EXPECT_GT(hits, 2500);
  EXPECT_GT(rounded, 700);  // on rounded edges and corners, where Bullet stops short
  EXPECT_GT(misses, 3000);
  EXPECT_GT(inside, 0);
  EXPECT_LT(grazing, cases / 100);
}

// Spheres alone and as a body's one child (off its centre, the body turned any way): the sweep
// stops where Bullet's does, up to its error between round shapes (centimetres); sweeps that
// graze the sphere (within a centimetre) are left out, since there its tolerance decides.
TEST(CapsuleSweep, SpheresAgreeWithBulletAwayFromTheSurface) {
  BulletSweep bullet;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1, 1), unit(0, 1);
  int hits = 0, misses = 0, inside = 0;
  for (int i = 0; i < 6000; ++i) {
    const btCapsuleShape capsule(0.1f + 0.5f * unit(rng), 1.6f * unit(rng));
    btSphereShape sphere(0.02f + 0.6f * unit(rng));
    btCompoundShape body;
    const btVector3 offset = btVector3(u(rng), u(rng), u(rng)) * 0.3f;
    body.addChildShape(btTransform(btQuaternion::getIdentity(), offset), &sphere);
    btCollisionObject object;
    const bool alone = i % 3 == 0;
    object.setCollisionShape(alone ? static_cast<btCollisionShape*>(&sphere) : &body);
    object.setWorldTransform(btTransform(btQuaternion(btVector3(u(rng), u(rng), u(rng)).normalized(), 3.2f * u(rng)),
                                         btVector3(u(rng), u(rng), u(rng))));
    const btVector3 at = object.getWorldTransform()(alone ? btVector3(0, 0, 0) : offset);
    // From around the sphere, towards it or past it, short moves and long ones.
    const btScalar apart = sphere.getRadius() + capsule.getRadius() + capsule.getHalfHeight();
    const btVector3 from = at + btVector3(u(rng), u(rng), u(rng)).normalized() * apart * (0.8f + unit(rng));
    const btVector3 aim = at + btVector3(u(rng), u(rng), u(rng)) * apart * 1.5f;
    const btScalar length = i % 2 ? 0.01f + 0.2f * unit(rng) : 0.3f + 3 * unit(rng);
    const btVector3 to = from + (aim - from).normalized() * length;

    SweepContact ours, theirs;
    const SweepOutcome outcome = SweepDirectly(capsule, from, to, object, ours);
    const bool hit = bullet.Sweep(capsule, from, to, object, theirs);
    const btScalar reach = capsule.getRadius() + sphere.getRadius();
    const btVector3 half(0, capsule.getHalfHeight(), 0);
    if (outcome == SweepOutcome::kUndecided) {  // only a start inside is left to Bullet
      EXPECT_LE(SegmentsDistance2(from - half, from + half, at, at), reach * reach) << i;
      ++inside;
      continue;
    }
    // How near the sphere's centre the spine comes, over the whole sweep (the spine sweeps a
    // parallelogram): within a centimetre of touching, Bullet's tolerance decides.
    const btVector3 corners[4] = {from - half, from + half, to + half, to - half};
    btScalar nearest2 = BT_LARGE_FLOAT;
    for (int k = 0; k < 4; ++k) nearest2 = std::min(nearest2, SegmentsDistance2(corners[k], corners[(k + 1) % 4], at, at));
    const btVector3 side = to - from, n = side.cross(half);
    if (n.length2() > 1e-12f) {  // inside the parallelogram's outline: its plane's distance
      const btVector3 rel = at - (from - half);
      const btScalar s = rel.dot(side) / side.length2(), t = rel.dot(half) / (4 * half.length2());
      const btScalar plane = btFabs(rel.dot(n.normalized()));
      if (s >= 0 && s <= 1 && t >= 0 && t <= 1) nearest2 = std::min(nearest2, plane * plane);
    }
    if (btFabs(std::sqrt(nearest2) - reach) < 0.01f) continue;
    ASSERT_EQ(outcome == SweepOutcome::kHit, hit) << i;
    if (!hit) {
      ++misses;
      continue;
    }
    ++hits;
    EXPECT_NEAR(ours.fraction * length, theirs.fraction * length, 0.03f) << i;
    EXPECT_NEAR((ours.point - at).length(), sphere.getRadius(), 1e-4f) << i;
    EXPECT_LT(ours.normal.dot(to - from), 0) << i;
  }
  EXPECT_GT(hits, 1000);
  EXPECT_GT(misses, 1000);
  EXPECT_GT(inside, 0);
}

TEST(CapsuleSweep, OtherPairsAreLeftToBullet) {
  const auto box = MakeBox(btVector3(1, 1, 1));
  btSphereShape sphere(0.5f);
  btCompoundShape compound;
  compound.addChildShape(btTransform::getIdentity(), box.get());
  const btCapsuleShape capsule(0.3f, 1);
  const btCapsuleShapeX lyingCapsule(0.3f, 1);
  const btVector3 up(0, 1, 0), across(1, 0, 0), ahead(0, 0, 1);
  struct Case {
    const char* what;
    const btConvexShape* cast;
    btCollisionShape* shape;
    btQuaternion turn;
    btVector3 from;
    bool decided;
  };
  const Case cases[] = {
      {"a box turned about Y", &capsule, box.get(), btQuaternion(up, 0.6f), {-4, 0.2f, 0.1f}, true},
      {"a box upside down", &capsule, box.get(), btQuaternion(ahead, SIMD_PI), {-4, 0.2f, 0.1f}, true},
      {"a box tilted a little", &capsule, box.get(), btQuaternion(across, 0.01f), {-4, 0.2f, 0.1f}, false},
      {"a box tilted and turned", &capsule, box.get(), btQuaternion(up, 0.6f) * btQuaternion(ahead, 0.5f), {-4, 0.2f, 0.1f}, false},
      {"a capsule starting inside", &capsule, box.get(), btQuaternion(up, 0.6f), {-1.1f, 0.2f, 0.1f}, false},
      {"a capsule starting in a sphere", &capsule, &sphere, btQuaternion::getIdentity(), {-0.5f, 0.2f, 0.1f}, false},
      {"a compound of a box", &capsule, &compound, btQuaternion::getIdentity(), {-4, 0.2f, 0.1f}, false},
      {"a lying capsule", &lyingCapsule, box.get(), btQuaternion::getIdentity(), {-4, 0.2f, 0.1f}, false},
      {"a swept sphere", &sphere, box.get(), btQuaternion::getIdentity(), {-4, 0.2f, 0.1f}, false},
  };
  BulletSweep bullet;
  for (const Case& c : cases) {
    btCollisionObject object;
    object.setCollisionShape(c.shape);
    object.setWorldTransform(btTransform(c.turn, btVector3(0, 0, 0)));
    const btVector3 to = c.from + btVector3(6, 0, 0);
    SweepContact contact;
    const SweepOutcome outcome = SweepDirectly(*c.cast, c.from, to, object, contact);
    if (!c.decided) {
      EXPECT_EQ(outcome, SweepOutcome::kUndecided) << c.what;
      continue;
    }
    SweepContact theirs;
    ASSERT_TRUE(bullet.Sweep(*c.cast, c.from, to, object, theirs)) << c.what;
    ASSERT_EQ(outcome, SweepOutcome::kHit) << c.what;
    EXPECT_NEAR(contact.fraction, theirs.fraction, 1e-5f) << c.what;
  }
}

}  // namespace
}  // namespace pc::detail

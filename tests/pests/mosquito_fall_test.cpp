// A flying pest hangs kinematic while it flies; the swatter's FallDown drops it under gravity
// from where it died, once. A pest killed without FallDown (the spray) stays where it died.
#include "pests/MosquitoFall.h"

#include "pests/PestHealth.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/pests/PestTestSupport.h"

namespace pc::test {
namespace {

TEST(MosquitoFall, HangsUntilFallDownThenDropsUnderGravityOnce) {
  TestWorld w(World::kPhysicsStep);
  Entity& pest = w.Create("Mosquito");
  pest.GetTransform().SetPosition({0, 2, 0});
  pest.AddComponent<SphereCollider>().radius = 0.15f;
  auto& rb = pest.AddComponent<Rigidbody>();  // authored dynamic: the start makes it kinematic
  auto& animator = pest.AddComponent<Animator>();
  animator.SetController(PestController("Mosquito"));
  auto& health = pest.AddComponent<PestHealth>();
  health.pestType = PestHealth::PestType::Flying;
  auto& fall = pest.AddComponent<MosquitoFall>();
  const auto height = [&] { return pest.GetTransform().Position().y; };

  w.Seconds(0.5f);
  EXPECT_TRUE(rb.isKinematic);
  EXPECT_FLOAT_EQ(height(), 2.0f);

  // Killed as the spray kills: dead, but it stays in the air.
  health.TakeDamage(2);
  w.Seconds(0.5f);
  EXPECT_TRUE(health.isDead);
  EXPECT_TRUE(rb.isKinematic);
  EXPECT_FLOAT_EQ(height(), 2.0f);
  EXPECT_EQ(animator.CurrentStateName(), "Dead");

  fall.FallDown();
  EXPECT_FALSE(rb.isKinematic);
  EXPECT_TRUE(rb.useGravity);
  w.Seconds(0.3f);
  EXPECT_LT(height(), 1.7f);

  // Held again (as the vacuum does): a second FallDown does not let go.
  rb.SetKinematic(true);
  const float held = height();
  fall.FallDown();
  EXPECT_TRUE(rb.isKinematic);
  w.Seconds(0.3f);
  EXPECT_FLOAT_EQ(height(), held);
}

TEST(MosquitoFall, WithoutBodyOrAnimatorFallDownDoesNothing) {
  TestWorld w;
  Entity& pest = w.Create("Mosquito");
  auto& fall = pest.AddComponent<MosquitoFall>();
  w.Frames(1);
  fall.FallDown();
  fall.FallDown();
  w.Frames(1);
  EXPECT_EQ(pest.GetTransform().Position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace pc::test

// Rigid bodies: kinematic bodies follow their entities, a body let go falls under gravity,
// forces change speed by force × step ÷ mass, dynamic bodies move their entities.
#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestSupport.h"

namespace pc {
namespace {

using test::MakeBox;
using test::Physics;

constexpr float kStep = World::kPhysicsStep;
constexpr float kG = 9.81f;

Entity& MakeBall(test::TestWorld& w, glm::vec3 position, bool kinematic, bool gravity, float mass = 1) {
  Entity& e = w.Create("Ball");
  e.GetTransform().SetPosition(position);
  e.AddComponent<SphereCollider>().radius = 0.25f;
  auto& rb = e.AddComponent<Rigidbody>();
  rb.isKinematic = kinematic;
  rb.useGravity = gravity;
  rb.mass = mass;
  return e;
}

TEST(Rigidbody, FallsUnderGravityOnceMadeNonKinematic) {
  test::TestWorld w(kStep);
  Entity& pest = MakeBall(w, {0, 10, 0}, true, false);
  auto& rb = *pest.GetComponent<Rigidbody>();

  // Kinematic: stays where code puts it, and follows it.
  w.Seconds(1);
  EXPECT_FLOAT_EQ(pest.GetTransform().Position().y, 10.0f);
  pest.GetTransform().SetPosition({1, 10, 0});
  w.Frames(5);
  EXPECT_FLOAT_EQ(pest.GetTransform().Position().x, 1.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics(w).Raycast({1, 20, 0}, {0, -1, 0}, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.rigidbody, &rb);
  EXPECT_NEAR(hit.distance, 9.75f, 1e-3);

  // Let go (what a swatted mosquito does): it falls from where it is, from rest.
  rb.SetKinematic(false);
  rb.SetUseGravity(true);
  constexpr int kSteps = 50;
  w.Frames(kSteps);
  // Semi-implicit Euler: the drop after n steps is g·dt²·n(n+1)/2.
  const float drop = kG * kStep * kStep * kSteps * (kSteps + 1) / 2;
  EXPECT_NEAR(pest.GetTransform().Position().y, 10.0f - drop, 0.01f);
  EXPECT_NEAR(rb.Velocity().y, -kG * kSteps * kStep, 0.01f);
  EXPECT_NEAR(pest.GetTransform().Position().x, 1.0f, 1e-4);

  // Gravity off again: it keeps its speed.
  rb.SetUseGravity(false);
  const float speed = rb.Velocity().y;
  w.Frames(10);
  EXPECT_NEAR(rb.Velocity().y, speed, 1e-3);

  // Kinematic again: held where it is.
  rb.SetKinematic(true);
  w.Frames(1);
  const float y = pest.GetTransform().Position().y;
  w.Frames(10);
  EXPECT_FLOAT_EQ(pest.GetTransform().Position().y, y);
}

// A step with no body to simulate skips Bullet's simulation; a body that comes later must meet
// kinematic bodies as if every step had been simulated. The twin world holds a far-off resting
// body from the start, so each of its steps simulates.
TEST(Rigidbody, AKinematicBodyPushesALateBodyAsIfEveryStepHadBeenSimulated) {
  auto run = [](bool simulatedAllAlong) {
    test::TestWorld w(kStep);
    test::MakeBox(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    if (simulatedAllAlong) MakeBall(w, {15, 0.25f, 15}, false, true);
    Entity& pusher = MakeBall(w, {-3, 0.25f, 0}, true, false);
    for (int i = 0; i < 40; ++i) {  // moves along x, turning, with nothing to push yet
      pusher.GetTransform().SetPosition({-3 + 0.05f * i, 0.25f, 0});
      pusher.GetTransform().SetRotation(glm::angleAxis(0.1f * i, glm::vec3(0, 1, 0)));
      w.Frames(1);
    }
    Entity& late = MakeBall(w, {-0.5f, 0.25f, 0}, false, true);
    for (int i = 40; i < 80; ++i) {
      pusher.GetTransform().SetPosition({-3 + 0.05f * i, 0.25f, 0});
      w.Frames(1);
    }
    return late.GetTransform().Position();
  };
  const glm::vec3 pushed = run(true);
  EXPECT_GT(pushed.x, -0.4f);  // it was pushed
  EXPECT_EQ(run(false), pushed);
}

TEST(Rigidbody, AddForceChangesSpeedByForceTimesStepOverMass) {
  test::TestWorld w(kStep);
  Entity& e = MakeBall(w, {0, 0, 0}, false, false, 2.0f);
  auto& rb = *e.GetComponent<Rigidbody>();
  rb.AddForce({10, 0, 0});  // before the body's first step: kept for it
  w.Frames(1);
  EXPECT_NEAR(rb.Velocity().x, 10 * kStep / 2, 1e-5);
  w.Frames(5);  // one push only
  EXPECT_NEAR(rb.Velocity().x, 0.1f, 1e-5);
  EXPECT_NEAR(e.GetTransform().Position().x, 0.1f * 6 * kStep, 1e-4);

  // Two forces in one step add up; the other modes.
  rb.AddForce({0, 4, 0});
  rb.AddForce({0, 6, 0});
  w.Frames(1);
  EXPECT_NEAR(rb.Velocity().y, 10 * kStep / 2, 1e-5);
  rb.AddForce({0, 0, 3}, ForceMode::Impulse);
  rb.AddForce({0, 0, 1}, ForceMode::VelocityChange);
  rb.AddForce({0, 0, 10}, ForceMode::Acceleration);
  w.Frames(1);
  EXPECT_NEAR(rb.Velocity().z, 3 / 2.0f + 1 + 10 * kStep, 1e-5);

  // A kinematic body ignores forces.
  rb.SetKinematic(true);
  w.Frames(1);
  const glm::vec3 at = e.GetTransform().Position();
  rb.AddForce({1000, 0, 0});
  w.Frames(3);
  EXPECT_EQ(e.GetTransform().Position(), at);
}

TEST(Rigidbody, ThrownFromASpawnFliesStraightAhead) {
  // The throw of DestructibleObjects: spawn, then AddForce along forward in the same frame.
  test::TestWorld w(kStep);
  Entity& e = MakeBall(w, {0, 1, 0}, false, false, 0.5f);
  e.GetTransform().SetRotation(EulerDegrees({0, 90, 0}));  // forward is -X
  e.GetComponent<Rigidbody>()->AddForce(e.GetTransform().Forward() * 25.0f);
  w.Frames(10);
  const glm::vec3 v = e.GetComponent<Rigidbody>()->Velocity();
  EXPECT_NEAR(v.x, -25 * kStep / 0.5f, 1e-4);
  EXPECT_NEAR(v.z, 0, 1e-4);
  EXPECT_NEAR(e.GetTransform().Position().x, -10 * kStep * 25 * kStep / 0.5f, 1e-4);  // 1 unit/s for 0.2 s
}

TEST(Rigidbody, DynamicBodyLandsOnTheFloorAndCodeCanTeleportIt) {
  test::TestWorld w(kStep);
  MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
  Entity& crate = MakeBox(w, "Crate", {0, 3, 0}, glm::vec3(1));
  auto& rb = crate.AddComponent<Rigidbody>();
  w.Seconds(3);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(rb.Velocity()), 0.0f, 0.05f);
  EXPECT_GT(std::abs(crate.GetTransform().Rotation().w), 0.999f);

  crate.GetTransform().SetPosition({5, 3, 0});
  w.Seconds(3);
  EXPECT_NEAR(crate.GetTransform().Position().x, 5.0f, 0.01f);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);

  // A static collider moved out from under a resting body: it falls again.
  w.Seconds(3);
  w->FindPath("/Floor")->GetTransform().SetPosition({0, -10.5f, 0});
  w.Seconds(2);
  EXPECT_NEAR(crate.GetTransform().Position().y, -9.5f, 0.05f);
}

TEST(Rigidbody, DeactivatedBodiesLeaveAndComeBackWithTheirColliders) {
  test::TestWorld w(kStep);
  Entity& e = MakeBall(w, {0, 0, 0}, false, false);
  auto& rb = *e.GetComponent<Rigidbody>();
  rb.SetVelocity({1, 0, 0});
  w.Frames(10);
  EXPECT_NEAR(e.GetTransform().Position().x, 0.2f, 1e-4);
  e.SetActive(false);
  EXPECT_EQ(Physics(w).BodyCount(), 0u);
  w.Frames(10);
  EXPECT_NEAR(e.GetTransform().Position().x, 0.2f, 1e-4);
  e.SetActive(true);
  w.Frames(10);  // keeps its velocity
  EXPECT_NEAR(e.GetTransform().Position().x, 0.4f, 1e-4);

  // Without its Rigidbody the collider is static where the entity is.
  rb.SetEnabled(false);
  w.Frames(10);
  EXPECT_NEAR(e.GetTransform().Position().x, 0.4f, 1e-4);
  EXPECT_FALSE(e.GetComponent<Collider>()->IsStaticSolid());  // it still has a Rigidbody component
  RaycastHit hit;
  ASSERT_TRUE(Physics(w).Raycast({0.4f, 5, 0}, {0, -1, 0}, 100, LayerMask::All(), hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
}

}  // namespace
}  // namespace pc

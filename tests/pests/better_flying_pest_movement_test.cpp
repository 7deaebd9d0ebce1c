// Flying pests: where new targets come from and when, the straight and the weaving flight, and
// standing still when dead or while time stands still.
#include "pests/BetterFlyingPestMovement.h"

#include <optional>
#include <random>

#include "pests/PestHealth.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "tests/pests/PestTestSupport.h"

namespace pc::test {
namespace {

constexpr float kDt = 1.0f / 16;  // sums of it are exact, so "3 s" is an exact frame
const glm::vec3 kStart{0, 1, 0};

bool SameRotation(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-6f; }

// Flying pests over nothing, and boxes that may stand in their way.
struct FlightScene {
  BetterFlyingPestMovement& AddPest(glm::vec3 at) {
    Entity& pest = w.Create("Mosquito");
    pest.GetTransform().SetPosition(at);
    pest.AddComponent<PestHealth>().pestType = PestHealth::PestType::Flying;
    auto& movement = pest.AddComponent<BetterFlyingPestMovement>();
    movement.obstacleLayers = LayerMask::Of(layers::Find("Wall"));
    return movement;
  }
  // A pest past its first frame, back at kStart and heading for `target`, `timer` s after choosing it.
  BetterFlyingPestMovement& Flying(glm::vec3 target, float timer = 0) {
    auto& movement = AddPest(kStart);
    w.Frames(1);
    movement.GetTransform().SetPosition(kStart);
    SetState(movement, "targetPosition", Json(target));
    SetState(movement, "timer", timer);
    return movement;
  }
  // A wall or ceiling of any size (its collider is sized before it joins the physics world).
  void AddSlab(glm::vec3 center, glm::vec3 size) {
    Entity& box = w.Create("Slab");
    box.SetActive(false);
    box.SetLayer(layers::Find("Wall"));
    box.GetTransform().SetPosition(center);
    box.AddComponent<BoxCollider>().size = size;
    box.SetActive(true);
  }
  void AddObstacle(glm::vec3 center, const char* layer) {
    Entity& box = w.Create("Obstacle");
    box.SetLayer(layers::Find(layer));
    box.GetTransform().SetPosition(center);
    box.AddComponent<BoxCollider>().size = glm::vec3(0.2f, 2, 2);
  }

  TestWorld w{kDt};
};

TEST(BetterFlyingPestMovement, FacesAlongADirectionAsLookRotationDoes) {
  std::mt19937 rng(9);
  std::normal_distribution<float> n;
  std::vector<glm::vec3> directions = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0},
                                       {0, 0.3f, 1e-7f}, {0.2f, 0, 0}, {1e-3f, 1, 0}};
  for (int i = 0; i < 2000; ++i) directions.push_back({n(rng), n(rng) * (i % 2 ? 0.1f : 2.0f), n(rng)});
  for (const glm::vec3 d : directions) {
    const glm::quat q = BetterFlyingPestMovement::FacingAlong(d);
    SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_GT(glm::dot(q * glm::vec3(0, 0, -1), glm::normalize(d)), 1 - 1e-5f);  // faces it
    EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.0f, 1e-4f);                      // no roll
    EXPECT_GE((q * glm::vec3(0, 1, 0)).y, -1e-4f);                             // head up
    // The same rotation as LookRotation's, away from straight up or down, where that one is exact.
    if (std::abs(glm::normalize(d).y) < 0.99f) {
      EXPECT_GT(std::abs(glm::dot(q, LookRotation(d, {0, 1, 0}))), 1 - 1e-6f);
    }
  }
}

TEST(BetterFlyingPestMovement, StartVariesEachPestWithDrawsInOrder) {
  FlightScene scene;
  Random::Shared().Seed(1234);
  Random expected;
  expected.Seed(1234);
  BetterFlyingPestMovement* pests[] = {&scene.AddPest({0, 1, 0}), &scene.AddPest({3, 1, 0})};
  scene.w.Frames(1);  // both start, in the order they were added
  for (BetterFlyingPestMovement* p : pests) {
    const float dx = expected.Range(-5.0f, 5.0f), dy = expected.Range(1.0f, 4.0f), dz = expected.Range(-5.0f, 5.0f);
    const float speed = 2 + expected.Range(-0.5f, 0.5f);
    const float frequency = 2 + expected.Range(-0.3f, 0.3f);
    const float amplitude = 1 + expected.Range(-0.2f, 0.2f);
    EXPECT_FLOAT_EQ(p->speed, speed);
    EXPECT_FLOAT_EQ(p->zigzagFrequency, frequency);
    EXPECT_FLOAT_EQ(p->zigzagAmplitude, amplitude);
    EXPECT_GE(p->speed, 1.5f);
    EXPECT_LE(p->speed, 2.5f);
    // The target was chosen from where the pest stood before its first move.
    const glm::vec3 offset = StateVec3(*p, "targetPosition") - (p == pests[0] ? glm::vec3(0, 1, 0) : glm::vec3(3, 1, 0));
    EXPECT_NEAR(offset.x, dx, 1e-4);
    EXPECT_NEAR(offset.y, dy, 1e-4);
    EXPECT_NEAR(offset.z, dz, 1e-4);
    EXPECT_FLOAT_EQ(StateFloat(*p, "startTime"), kDt);
  }
  EXPECT_NE(pests[0]->speed, pests[1]->speed);
}

TEST(BetterFlyingPestMovement, NewTargetOnArrivalOnAWallAndAfterTheInterval) {
  struct Case {
    const char* name;
    glm::vec3 targetOffset;
    float timer;
    const char* obstacleLayer;  // a box 1.5 m ahead, or none
    bool newTarget;
  };
  const Case cases[] = {
      {"within 1 unit of its target", {0.9f, 0, 0}, 0, nullptr, true},
      {"on its target: no direction, no move, no turn", {0, 0, 0}, 0, nullptr, true},
      {"just over 1 unit away in open space", {1.1f, 0, 0}, 0, nullptr, false},
      {"a wall ahead", {5, 0, 0}, 0, "Wall", true},
      {"furniture is no wall to this pest", {5, 0, 0}, 0, "Furniture", false},
      {"the 3 s are up in this frame", {5, 0, 0}, 3 - kDt, nullptr, true},
      {"one frame before the 3 s", {5, 0, 0}, 3 - 2 * kDt, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlightScene scene;
    if (c.obstacleLayer) scene.AddObstacle(kStart + glm::vec3(1.5f, 0.5f, 0), c.obstacleLayer);
    const glm::vec3 target = kStart + c.targetOffset;
    auto& pest = scene.Flying(target, c.timer);
    const glm::quat facing = pest.GetTransform().Rotation();
    scene.w.Frames(1);
    const glm::vec3 now = StateVec3(pest, "targetPosition");
    if (c.newTarget) {
      EXPECT_GT(glm::distance(now, target), 1e-3f);
      EXPECT_EQ(StateFloat(pest, "timer"), 0.0f);
      const glm::vec3 offset = now - kStart;  // chosen from where it stood when the frame began
      EXPECT_GE(offset.y, 1.0f - 1e-4f);
      EXPECT_LE(offset.y, 4.0f + 1e-4f);
      EXPECT_LE(std::abs(offset.x), pest.roamRadius + 1e-4f);
      EXPECT_LE(std::abs(offset.z), pest.roamRadius + 1e-4f);
    } else {
      EXPECT_LT(glm::distance(now, target), 1e-4f);
      EXPECT_FLOAT_EQ(StateFloat(pest, "timer"), c.timer + kDt);
    }
    if (c.targetOffset == glm::vec3(0.0f)) {
      EXPECT_EQ(pest.GetTransform().Position(), kStart);
      EXPECT_TRUE(SameRotation(pest.GetTransform().Rotation(), facing));
    } else {
      EXPECT_GT(pest.GetTransform().Position().x, kStart.x);  // a wall does not stop it this frame
    }
  }
}

TEST(BetterFlyingPestMovement, KeepsToItsHeightBandOverALongFlight) {
  FlightScene scene;
  auto& pest = scene.AddPest(kStart);
  float highest = kStart.y;
  for (int frame = 0; frame < 30 * 16; ++frame) {
    scene.w.Frames(1);
    highest = std::max(highest, pest.GetTransform().Position().y);
    const float target = StateVec3(pest, "targetPosition").y;
    ASSERT_GE(target, kStart.y + 1 - 1e-4f) << frame;
    ASSERT_LE(target, kStart.y + 4 + 1e-4f) << frame;
  }
  EXPECT_LE(highest, kStart.y + 4 + 1e-3f);
  EXPECT_GT(highest, kStart.y + 1);
}

TEST(BetterFlyingPestMovement, FliesStraightWithoutAmplitudeAndWeavesWithIt) {
  struct Case {
    float amplitude;
    bool straight;
  };
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.amplitude);
    FlightScene scene;
    auto& pest = scene.Flying(kStart + glm::vec3(20, 0, 0));
    pest.zigzagAmplitude = c.amplitude;
    pest.changeTargetInterval = 100;
    float sideways = 0;
    for (int i = 0; i < 16; ++i) {
      scene.w.Frames(1);
      const glm::vec3 p = pest.GetTransform().Position();
      sideways = std::max(sideways, std::abs(p.z - kStart.z));
      EXPECT_NEAR(p.y, kStart.y, 1e-5f);  // a level target: the weave stays horizontal
    }
    if (c.straight) {
      EXPECT_LT(sideways, 1e-5f);
      EXPECT_NEAR(pest.GetTransform().Position().x, kStart.x + pest.speed * 1.0f, 1e-3f);
    } else {
      EXPECT_GT(sideways, 0.05f);
    }
    // Turned from its starting facing (-Z) most of the way toward +X.
    EXPECT_GT(glm::dot(pest.GetTransform().Forward(), glm::vec3(1, 0, 0)), 0.9f);
  }
}

TEST(BetterFlyingPestMovement, StaysPutWhenDeadOrWhileTimeStandsStill) {
  for (const bool dead : {true, false}) {
    SCOPED_TRACE(dead ? "dead" : "time scale 0");
    FlightScene scene;
    auto& pest = scene.Flying(kStart + glm::vec3(5, 0, 0));
    if (dead) pest.GetEntity().GetComponent<PestHealth>()->TakeDamage(2);
    else scene.w->SetTimeScale(0);
    const glm::quat facing = pest.GetTransform().Rotation();
    scene.w.Seconds(1);
    EXPECT_EQ(pest.GetTransform().Position(), kStart);
    EXPECT_TRUE(SameRotation(pest.GetTransform().Rotation(), facing));
    EXPECT_EQ(pest.Enabled(), !dead);  // a dead pest's movement has nothing left to do
  }
}

TEST(BetterFlyingPestMovement, NeverFliesThroughAnObstacleItsWallRayMisses) {
  // A ceiling just above the pest, whose target lies beyond it: the pest must stay below it
  // however long it tries to climb.
  FlightScene scene;
  Entity& ceiling = scene.w.Create("Ceiling");
  ceiling.SetLayer(layers::Find("Wall"));
  ceiling.GetTransform().SetPosition({0, 1.3f, 0});
  ceiling.AddComponent<BoxCollider>().size = glm::vec3(40, 0.1f, 40);
  auto& movement = scene.Flying({0, 5, 0});
  for (int i = 0; i < 16 * 30; ++i) {
    scene.w.Frames(1);
    ASSERT_LT(movement.GetTransform().Position().y, 1.25f) << "frame " << i;
  }
}

TEST(BetterFlyingPestMovement, TargetsStayWellUnderTheCeilingAboveThem) {
  FlightScene scene;
  scene.AddSlab({0, 2.85f, 0}, {400, 0.1f, 400});  // wider than a minute of roaming
  scene.w.Frames(1);  // the house stands before the pest starts
  auto& pest = scene.AddPest({0, 0.4f, 0});
  float lowest = 10, highest = 0;
  for (int frame = 0; frame < 60 * 16; ++frame) {
    scene.w.Frames(1);
    const float target = StateVec3(pest, "targetPosition").y;
    lowest = std::min(lowest, target);
    highest = std::max(highest, target);
    ASSERT_LT(pest.GetTransform().Position().y, 2.8f - 0.5f) << frame;
  }
  EXPECT_GE(lowest, 1.4f - 1e-4f);  // still at least a unit above where it was placed
  EXPECT_LE(highest, 2.8f - 0.6f + 1e-4f);
  EXPECT_GT(highest - lowest, 0.5f);  // spread over the room's height, not pinned to one
}

TEST(BetterFlyingPestMovement, KeepsItsClearanceSquareToAWallItSkimsAlong) {
  // Targets all along a wall at a shallow angle: each step is short of the wall along its own
  // line, yet must not bring the pest closer than the clearance across it.
  for (const float amplitude : {0.0f, 1.0f}) {
    SCOPED_TRACE(amplitude);
    FlightScene scene;
    scene.AddSlab({0.4f, 1, 0}, {0.2f, 40, 80});  // its face at x = 0.3, above and below all flight
    auto& pest = scene.Flying(kStart + glm::vec3(1.0f, 0, 30));
    pest.zigzagAmplitude = amplitude;
    pest.changeTargetInterval = 100;
    pest.wallDetectionDistance = 0.05f;
    for (int frame = 0; frame < 16 * 10; ++frame) {
      scene.w.Frames(1);
      ASSERT_LE(pest.GetTransform().Position().x, 0.3f - 0.15f + 1e-3f) << frame;
    }
  }
}

}  // namespace
}  // namespace pc::test

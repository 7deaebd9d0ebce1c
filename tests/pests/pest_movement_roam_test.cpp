// Roaming on a real navigation mesh: a pest decides to move only once it has arrived (less than
// 0.3 from its destination) and its pause is over, and the destination lands after the delay.
// The agents here have speed 0, so they stand where the test puts their destinations.
#include "pests/PestMovementRoam.h"

#include "pests/PestHealth.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "tests/pests/PestTestSupport.h"

namespace pc::test {
namespace {

struct RoamScene {
  // `pause` is the fixed wait after a decision; the delay before each move is exactly 1 s.
  explicit RoamScene(float pause, glm::vec3 at = glm::vec3(0.0f)) {
    Random::Shared().Seed(7);
    const std::string pest = fmt::format(
        R"({{"name": "Pest", "position": [{}, {}, {}], "components": [
          {{"type": "NavMeshAgent", "speed": 0}}, {{"type": "PestHealth"}},
          {{"type": "PestMovementRoam", "moveDelay": 1, "waitTimeMin": {}, "waitTimeMax": {}}}]}})",
        at.x, at.y, at.z, pause, pause);
    std::vector<std::string> errors;
    EXPECT_TRUE(w.LoadSceneJson(FloorSceneJson(pest), &errors)) << ::testing::PrintToString(errors);
    agent = w->FindPath("/Pest")->GetComponent<NavMeshAgent>();
    w.Frames(1);  // the start sends it somewhere at random
  }
  // Puts the pest `distance` short of its destination.
  void Arrive(float distance) {
    ASSERT_TRUE(agent->SetDestination(agent->GetTransform().Position() + glm::vec3(distance, 0, 0)));
    destination = agent->Destination();
    w.Frames(1);
    ASSERT_NEAR(agent->RemainingDistance(), distance, 1e-3f);
  }
  bool Moved() const { return glm::distance(agent->Destination(), destination) > 1e-4f; }

  TestWorld w;
  NavMeshAgent* agent = nullptr;
  glm::vec3 destination{0.0f};
};

TEST(PestMovementRoam, DecidesOnlyOnceArrivedAndAlive) {
  struct Case {
    const char* name;
    float remaining;
    bool dead;
    bool moves;
  };
  const Case cases[] = {
      {"0.29 from its destination counts as arrived", 0.29f, false, true},
      {"0.35 away it is still on its way", 0.35f, false, false},
      {"a dead pest decides no more", 0.29f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoamScene scene(4);
    if (c.dead) scene.agent->GetEntity().GetComponent<PestHealth>()->TakeDamage(2);
    scene.Arrive(c.remaining);
    scene.w.Seconds(0.8f);
    EXPECT_FALSE(scene.Moved());  // not before the delay
    scene.w.Seconds(0.5f);
    EXPECT_EQ(scene.Moved(), c.moves);
  }
}

TEST(PestMovementRoam, APauseShorterThanTheDelayMovesTwiceAndTheLaterWins) {
  // Decisions at 0 and 0.6 s (still at the old destination), moves at 1 and 1.6 s.
  RoamScene scene(0.6f);
  scene.Arrive(0);
  scene.w.Seconds(0.9f);
  EXPECT_FALSE(scene.Moved());
  scene.w.Seconds(0.3f);
  ASSERT_TRUE(scene.Moved());
  const glm::vec3 first = scene.agent->Destination();
  EXPECT_GE(scene.agent->RemainingDistance(), 0.3f);  // on its way: no further decision
  scene.w.Seconds(0.6f);
  const glm::vec3 second = scene.agent->Destination();
  EXPECT_GT(glm::distance(first, second), 1e-3f);
  scene.w.Seconds(3);
  EXPECT_EQ(scene.agent->Destination(), second);
}

TEST(PestMovementRoam, ADeadBodyIsLetGoOfTheMesh) {
  RoamScene scene(4);
  PestHealth& health = *scene.agent->GetEntity().GetComponent<PestHealth>();
  const glm::vec3 fell = scene.agent->GetTransform().Position();
  health.TakeDamage(2);
  scene.w.Frames(2);
  EXPECT_FALSE(scene.agent->Enabled());
  EXPECT_FALSE(scene.agent->GetEntity().GetComponent<PestMovementRoam>()->Enabled());  // nothing left to decide
  EXPECT_EQ(scene.agent->GetTransform().Position(), fell);
  health.isBeingSucked = true;
  scene.w.Frames(1);
  // Lifted toward the nozzle, it stays where it is put instead of being set back on the floor.
  const glm::vec3 lifted = scene.agent->GetTransform().Position() + glm::vec3(0, 1, 0);
  scene.agent->GetTransform().SetPosition(lifted);
  scene.w.Frames(2);
  EXPECT_EQ(scene.agent->GetTransform().Position(), lifted);
}

TEST(PestMovementRoam, FarFromAnyMeshItNeverMoves) {
  RoamScene scene(0.5f, {0, 40, 0});
  const glm::vec3 destination = scene.agent->Destination();
  scene.w.Seconds(5);
  EXPECT_FALSE(scene.agent->HasPath());
  EXPECT_EQ(scene.agent->Destination(), destination);
  EXPECT_EQ(scene.agent->GetTransform().Position(), glm::vec3(0, 40, 0));
}

}  // namespace
}  // namespace pc::test

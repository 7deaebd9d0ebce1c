// "isMoving" follows the agent's speed (above 0.1 counts as walking) until the pest dies.
#include "pests/PestAnimatorController.h"

#include "pests/PestHealth.h"
#include "pests/PestMovementRoam.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "tests/pests/PestTestSupport.h"

namespace pc::test {
namespace {

// The cases sit on both sides of the limit: exactly 0.1 still counts as standing, with either
// sign, and 0.11 as walking. The diagonal one has 0.08 on each axis, below the limit, yet counts
// because the length of the velocity is compared, not its components.
TEST(PestAnimatorController, WalkingIsFasterThanATenthOfAUnitPerSecond) {
  const struct {
    glm::vec3 velocity;
    bool moving;
  } cases[] = {
      {{0, 0, 0}, false},     {{0.1f, 0, 0}, false}, {{0.11f, 0, 0}, true},
      {{0, 0, -0.1f}, false}, {{0.08f, 0, 0.08f}, true},  // 0.113 diagonally
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity.x << ", " << c.velocity.z);
    EXPECT_EQ(PestAnimatorController::IsMoving(c.velocity), c.moving);
  }
}

TEST(PestAnimatorController, FollowsTheWalkAndKeepsItsLastValueOnceDead) {
  TestWorld w;
  ASSERT_TRUE(w.LoadSceneJson(FloorSceneJson()));
  Entity* roach = Spawn(w.world(), "Cockroach");
  ASSERT_NE(roach, nullptr);
  // Left enabled, roaming could replace the destinations set below and make the timed checks
  // depend on its choices.
  roach->GetComponent<PestMovementRoam>()->SetEnabled(false);  // the test walks it
  auto& agent = *roach->GetComponent<NavMeshAgent>();
  auto& animator = *roach->GetComponent<Animator>();
  w.Frames(2);
  EXPECT_FALSE(animator.GetBool("isMoving"));

  ASSERT_TRUE(agent.SetDestination({2, 0, 0}));
  w.Seconds(0.5f);
  EXPECT_TRUE(animator.GetBool("isMoving"));
  EXPECT_EQ(animator.CurrentStateName(), "Move");
  w.Seconds(3);
  EXPECT_LT(agent.RemainingDistance(), 0.01f);
  EXPECT_FALSE(animator.GetBool("isMoving"));
  EXPECT_EQ(animator.CurrentStateName(), "Idle");

  // A new controller starts its parameters afresh: the walk is told again.
  ASSERT_TRUE(agent.SetDestination({-2, 0, 0}));
  w.Seconds(0.5f);
  // The copy is a different controller object with the same contents, and setting it clears the
  // flag in mid-walk. The agent is still walking, so the next frame has to write the flag again;
  // reacting only to a change between walking and standing would leave it false.
  animator.SetController(std::make_shared<AnimatorController>(*animator.RuntimeController()));
  EXPECT_FALSE(animator.GetBool("isMoving"));
  w.Frames(1);
  EXPECT_TRUE(animator.GetBool("isMoving"));
  roach->GetComponent<PestHealth>()->TakeDamage(2);
  w.Seconds(1);
  EXPECT_LT(glm::length(agent.Velocity()), 0.1f);  // stopped
  // Killed in mid-walk, the pest has stopped but the flag still reads true, which tells a frozen
  // value from one that kept following the speed.
  EXPECT_TRUE(animator.GetBool("isMoving"));
  EXPECT_EQ(animator.CurrentStateName(), "Dead");
  EXPECT_FALSE(roach->GetComponent<PestAnimatorController>()->Enabled());  // nothing left to tell
}

}  // namespace
}  // namespace pc::test

// The shipped house: every activity holds more killable pests than its quota, each where it
// can be reached — walkers on the navigation mesh, fliers in the open air of a room.
#include <gtest/gtest.h>

#include "pests/PestHealth.h"
#include "platform/navigation/NavMeshWorld.h"
#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

TEST(ActivityContent, EachActivityHasEnoughReachablePests) {
  const std::vector<std::pair<int, int>> quotas = {{0, 10}, {1, 15}, {2, 25}};
  for (const auto& [activity, quota] : quotas) {
    SCOPED_TRACE("activity " + std::to_string(activity));
    GameScene g("GamePlay", activity);
    g.Frames(1);
    const auto* nav = g.world().GetSystem<NavMeshWorld>();
    ASSERT_NE(nav, nullptr);
    int killable = 0;
    Entity& root = g.At("/Activities/Activity" + std::to_string(activity) + "/Pests");
    for (size_t i = 0; i < root.ChildCount(); ++i) {
      Entity& pest = *root.Child(i);
      auto* health = pest.GetComponent<PestHealth>();
      ASSERT_NE(health, nullptr) << pest.Path();
      if (health->pestType != PestHealth::PestType::Rodent) ++killable;
      const glm::vec3 p = pest.GetTransform().Position();
      EXPECT_LT(std::abs(p.x), 5.9f) << pest.Path();
      EXPECT_LT(std::abs(p.z), 5.9f) << pest.Path();
      if (health->pestType == PestHealth::PestType::Flying) {
        EXPECT_GT(p.y, 0.2f) << pest.Path();
        EXPECT_LT(p.y, 2.6f) << pest.Path();
      } else {
        NavMeshHit hit;
        EXPECT_TRUE(nav->SamplePosition(p, 0.3f, -1, hit)) << pest.Path() << " is off the navigation mesh";
      }
    }
    EXPECT_GT(killable, quota);
  }
}

TEST(ActivityContent, EveryRoomIsReachableFromThePlayersStart) {
  GameScene g("GamePlay", 0);
  g.Frames(1);
  const auto* nav = g.world().GetSystem<NavMeshWorld>();
  const glm::vec3 start = g.At("/Player").GetTransform().Position();
  for (const glm::vec3 room : {glm::vec3(-3, 0, -3), glm::vec3(3, 0, -3), glm::vec3(3, 0, 3), glm::vec3(-3, 0, 3)}) {
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath(start, room + glm::vec3(0.3f, 0, 0.3f), -1, path));
    EXPECT_TRUE(path.Success()) << room.x << "," << room.z;
  }
}

}  // namespace
}  // namespace pc::test

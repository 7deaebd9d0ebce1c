// The shipped house: every activity holds more killable pests than its quota, each where it
// can be reached — walkers on the navigation mesh, fliers in the open air of a room.
#include <gtest/gtest.h>

#include "pests/PestHealth.h"
#include "platform/core/Layers.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshWorld.h"
#include "platform/physics/Collider.h"
#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

TEST(ActivityContent, EachActivityHasEnoughReachablePests) {
  // Pairs of activity and quota. The count must be above the quota and not just equal to it, so
  // the mission can still be completed with one pest left over.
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
      // Rodents are left out of the count, though their position is still checked below.
      if (health->pestType != PestHealth::PestType::Rodent) ++killable;
      const glm::vec3 p = pest.GetTransform().Position();
      EXPECT_LT(std::abs(p.x), 5.9f) << pest.Path();
      EXPECT_LT(std::abs(p.z), 5.9f) << pest.Path();
      // Fliers are checked by height, between 0.2 and 2.6. All others need a point of the
      // navigation mesh within 0.3 of where they stand.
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
  // One point in each quarter of the house, moved by 0.3 on both axes, so (-3, 0, -3) is tried at
  // (-2.7, 0, -2.7). The returned bool alone is not enough: the path itself must report success as
  // well.
  for (const glm::vec3 room : {glm::vec3(-3, 0, -3), glm::vec3(3, 0, -3), glm::vec3(3, 0, 3), glm::vec3(-3, 0, 3)}) {
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath(start, room + glm::vec3(0.3f, 0, 0.3f), -1, path));
    EXPECT_TRUE(path.Success()) << room.x << "," << room.z;
  }
}

// The pests of an activity with the given kind.
std::vector<Entity*> PestsOf(GameScene& g, int activity, PestHealth::PestType kind) {
  // The pointers belong to the scene and are good only as long as g lives. Children without a
  // PestHealth are passed over.
  std::vector<Entity*> out;
  Entity& root = g.At("/Activities/Activity" + std::to_string(activity) + "/Pests");
  for (size_t i = 0; i < root.ChildCount(); ++i)
    if (auto* health = root.Child(i)->GetComponent<PestHealth>(); health && health->pestType == kind)
      out.push_back(root.Child(i));
  return out;
}

TEST(ActivityContent, NoTwoPestsShareASpawnPointAndWalkersStartOnTheFloor) {
  for (const int activity : {0, 1, 2}) {
    SCOPED_TRACE("activity " + std::to_string(activity));
    GameScene g("GamePlay", activity);
    g.Frames(1);
    Entity& root = g.At("/Activities/Activity" + std::to_string(activity) + "/Pests");
    for (size_t i = 0; i < root.ChildCount(); ++i) {
      const glm::vec3 p = root.Child(i)->GetTransform().Position();
      // Comparing with earlier children only takes each pair once and never a pest with itself:
      // the third pest is checked against the first and second.
      for (size_t j = 0; j < i; ++j)
        EXPECT_GT(glm::distance(p, root.Child(j)->GetTransform().Position()), 0.3f)
            << root.Child(i)->Path() << " and " << root.Child(j)->Path();
      if (root.Child(i)->GetComponent<PestHealth>()->pestType != PestHealth::PestType::Flying) {
        EXPECT_LT(p.y, 0.1f) << root.Child(i)->Path() << " does not start on the floor";
      }
    }
  }
}

TEST(ActivityContent, WalkersPickTheirDestinationsOnTheFloorNeverOnTheRoofOrFurniture) {
  for (const int activity : {1, 2}) {
    SCOPED_TRACE("activity " + std::to_string(activity));
    // Steps of a thirtieth of a second make the 30 * 120 frames below two minutes of game time.
    GameScene g("GamePlay", activity, 1.0f / 30);
    std::vector<NavMeshAgent*> agents;
    for (const auto kind : {PestHealth::PestType::Ground, PestHealth::PestType::Rodent})
      for (Entity* pest : PestsOf(g, activity, kind)) agents.push_back(pest->GetComponent<NavMeshAgent>());
    ASSERT_FALSE(agents.empty());
    int destinations = 0;
    for (int frame = 0; frame < 30 * 120; ++frame) {
      g.Frames(1);
      for (NavMeshAgent* agent : agents) {
        // An agent with neither a path nor a pending one has no destination under way, so its
        // Destination() is not judged.
        if (!agent->HasPath() && !agent->PathPending()) continue;
        // Counts agents per frame and not separate destinations: one kept for 30 frames adds 30.
        // It is there so the test can't pass without having checked anything.
        ++destinations;
        // An ASSERT ends the test at the first bad destination instead of repeating the failure
        // for thousands of frames.
        ASSERT_LT(agent->Destination().y, 0.1f) << agent->GetEntity().Path() << " at frame " << frame;
      }
    }
    EXPECT_GT(destinations, 0);
  }
}

TEST(ActivityContent, FliersWeaveThroughTheRoomsWithinReachAndNeverInsideAWall) {
  GameScene g("GamePlay", 0, 1.0f / 30);
  g.Frames(1);
  const std::vector<Entity*> fliers = PestsOf(g, 0, PestHealth::PestType::Flying);
  ASSERT_EQ(fliers.size(), 12u);
  std::vector<Bounds> walls;
  const int wallLayer = layers::Find("Wall");
  // The search is for BoxCollider, which is what makes the static_cast right. The bounds are taken
  // once, before the frames run, and reused for all of them.
  for (Component* c : g.world().FindAll(*TypeRegistry::Instance().Of<BoxCollider>()))
    if (c->GetEntity().Layer() == wallLayer) walls.push_back(static_cast<BoxCollider*>(c)->WorldBounds());
  // With few or no walls found, the check inside the loop would pass without meaning much.
  ASSERT_GT(walls.size(), 10u);
  constexpr float kCeiling = 2.8f;
  int samples = 0, nearCeiling = 0;
  for (int frame = 0; frame < 30 * 120; ++frame) {
    g.Frames(1);
    for (Entity* pest : fliers) {
      const glm::vec3 p = pest->GetTransform().Position();
      ++samples;
      // Near means above 2.4, that is within 0.4 of the ceiling at 2.8. Being there is allowed for
      // a while, unlike touching the ceiling, which fails at once.
      if (p.y > kCeiling - 0.4f) ++nearCeiling;
      // A point is inside only if it lies strictly between min and max on all three axes, so a
      // flier exactly on a wall's face doesn't count.
      for (const Bounds& wall : walls)
        ASSERT_FALSE(glm::all(glm::greaterThan(p, wall.min)) && glm::all(glm::lessThan(p, wall.max))) << pest->Path() << " inside a wall at frame " << frame;
      ASSERT_GT(p.y, 0.0f) << pest->Path();
      ASSERT_LT(p.y, kCeiling) << pest->Path();
    }
  }
  // Twelve fliers over 3600 frames give 43200 samples, so fewer than 2160 of them, a twentieth,
  // may be near the ceiling.
  EXPECT_LT(nearCeiling, samples / 20) << nearCeiling << " of " << samples << " within 0.4 m of the ceiling";
}

TEST(ActivityContent, EachObjectiveStatesTheQuotasTheMissionCompletesAt) {
  for (const int activity : {0, 1, 2}) {
    SCOPED_TRACE("activity " + std::to_string(activity));
    GameScene g("GamePlay", activity);
    g.Seconds(1);
    // The quotas are read from the running mission and not repeated here, so the text is held to
    // what the mission really uses. With 10 required kills it must contain "10 pests".
    const std::string kills = g.Run("get @LevelMissionManager requiredKills");
    const std::string cleans = g.Run("get @LevelMissionManager requiredCleans");
    const std::string objective = g.Run("get @GameManager _saveObjText");
    EXPECT_NE(objective.find(kills + " pests"), std::string::npos) << objective;
    EXPECT_NE(objective.find(cleans + " bodies"), std::string::npos) << objective;
    EXPECT_EQ(objective.find("every"), std::string::npos) << objective;  // no quota is "every" pest
  }
}

}  // namespace
}  // namespace pc::test

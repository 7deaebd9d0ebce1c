// Damage and death: a pest dies once its hit points reach 0 or less, is reported once, and what
// its death does depends on its kind.
#include "pests/PestHealth.h"

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshAgent.h"
#include "tests/pests/PestTestSupport.h"

namespace pc::test {
namespace {

using Kind = PestHealth::PestType;

// A pest with its animator, agent and marker (first child of the first child), and a tracker.
struct PestScene {
  // The tracker is created before the pest, and PestHealth is added after the parts, so everything
  // a death touches exists when the first frame runs. With `withParts` or `withTracker` false, the
  // matching pointers stay null.
  explicit PestScene(Kind kind, bool withParts = true, bool withTracker = true) {
    if (withTracker) mission = &w.Create("Mission").AddComponent<LevelMissionManager>();
    Entity& pest = w.Create("Pest");
    if (withParts) {
      animator = &pest.AddComponent<Animator>();
      animator->SetController(PestController("GroundPest"));
      agent = &pest.AddComponent<NavMeshAgent>();
      marker = &w.Create("Marker", &w.Create("Body", &pest));
      marker->SetActive(false);
    }
    health = &pest.AddComponent<PestHealth>();
    health->pestType = kind;
    w.Frames(1);
  }
  // The world holds the entities and components that the pointers below refer to, so those are
  // good only as long as the scene lives.
  TestWorld w;
  LevelMissionManager* mission = nullptr;
  Animator* animator = nullptr;
  NavMeshAgent* agent = nullptr;
  Entity* marker = nullptr;
  PestHealth* health = nullptr;
};

TEST(PestHealth, DiesAtZeroOrBelowOnceAndIgnoresLaterDamage) {
  struct Case {
    const char* name;
    int32_t health;
    std::vector<int> hits;
    int32_t healthAfter;
    bool dead;
    int kills;
  };
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus applies. In the last case -5 - 2147483647 would be -2147483652, four below the lowest
  // int, so the result is held at -2147483648.
  const Case cases[] = {
      {"a swatter hit on 2 hit points reaches exactly 0", 2, {2}, 0, true, 1},
      {"an overkill leaves the hit points negative", 2, {3}, -1, true, 1},
      {"short of zero it lives on", 2, {1}, 1, false, 0},
      {"two doses wear down 3 hit points", 3, {2, 1}, 0, true, 1},
      {"a dead pest takes no more damage and is not reported again", 2, {2, 3, 1}, 0, true, 1},
      {"negative damage never heals", 2, {-5, -2147483647 - 1}, 2, false, 0},
      {"the lowest int is refused, not wrapped into a heal", 1, {-2147483647 - 1, 1}, 0, true, 1},
      {"the largest hit on hit points below zero stops at the lowest value", -5, {2147483647}, -2147483647 - 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PestScene scene(Kind::Ground);
    // Writing the hit points directly does not mark the pest dead, so the case that starts at -5
    // still counts as one kill when its hit lands.
    scene.health->health = c.health;
    // No frame runs between the hits, so the single report has to be ensured inside TakeDamage:
    // with {2, 3, 1} the first hit kills and the other two leave the 0 untouched.
    for (int damage : c.hits) scene.health->TakeDamage(damage);
    EXPECT_EQ(scene.health->health, c.healthAfter);
    EXPECT_EQ(scene.health->isDead, c.dead);
    EXPECT_EQ(Kills(*scene.mission), c.kills);
  }
}

TEST(PestHealth, DeathByKind) {
  struct Case {
    Kind kind;
    int kills;
    bool agentEnabled;
    bool markerShown;
  };
  const Case cases[] = {
      {Kind::Flying, 1, false, false},
      {Kind::Ground, 1, true, true},
      {Kind::Rodent, 0, true, false},  // rats count toward no quota
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    PestScene scene(c.kind);
    // The checks down to the marker run before any frame, so TakeDamage has to apply these effects
    // at once. Only the animator needs frames, to pass from the flag to its Dead state.
    scene.health->TakeDamage(2);
    EXPECT_TRUE(scene.health->isDead);
    EXPECT_TRUE(scene.agent->isStopped);
    EXPECT_TRUE(scene.animator->GetBool(PestHealth::kDeadTrigger));
    EXPECT_EQ(Kills(*scene.mission), c.kills);
    EXPECT_EQ(scene.agent->Enabled(), c.agentEnabled);
    EXPECT_EQ(scene.marker->ActiveSelf(), c.markerShown);
    scene.w.Frames(30);
    EXPECT_EQ(scene.animator->CurrentStateName(), "Dead");
  }
}

TEST(PestHealth, APestWithoutPartsOrTrackerStillDies) {
  for (const Kind kind : {Kind::Flying, Kind::Ground, Kind::Rodent}) {
    SCOPED_TRACE(static_cast<int>(kind));
    PestScene scene(kind, false, false);
    scene.health->TakeDamage(5);
    EXPECT_TRUE(scene.health->isDead);
    // A pest has 2 hit points by default, so 5 damage leaves 2 - 5 = -3.
    EXPECT_EQ(scene.health->health, -3);
    // Frames after the death let the component run on with no animator, agent, marker or tracker
    // to use.
    scene.w.Frames(2);
  }
}

TEST(PestHealth, KindsAreAuthoredByName) {
  TestWorld w;
  std::vector<std::string> errors;
  ASSERT_TRUE(w.LoadSceneJson(R"({"entities": [
    {"name": "Fly", "components": [{"type": "PestHealth", "pestType": "Flying", "health": 3}]},
    {"name": "Roach", "components": [{"type": "PestHealth"}]},
    {"name": "Rat", "components": [{"type": "PestHealth", "pestType": "Rodent"}]}]})",
                              &errors))
      << ::testing::PrintToString(errors);
  const auto kind = [&](const char* path) { return w->FindPath(path)->GetComponent<PestHealth>()->pestType; };
  EXPECT_EQ(kind("/Fly"), Kind::Flying);
  EXPECT_EQ(w->FindPath("/Fly")->GetComponent<PestHealth>()->health, 3);
  EXPECT_EQ(kind("/Roach"), Kind::Ground);  // the default
  EXPECT_EQ(kind("/Rat"), Kind::Rodent);
  // An unknown kind must fail the load; falling back to the default, Ground, would hide a misspelt
  // name in a scene.
  EXPECT_FALSE(w.LoadSceneJson(R"({"entities": [{"name": "Bee", "components": [{"type": "PestHealth", "pestType": "Bee"}]}]})",
                               &errors));
}

}  // namespace
}  // namespace pc::test

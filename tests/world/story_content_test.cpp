// The shipped story: every story component is placed in "GamePlay" or its templates, each
// activity tells its story and locks a door whose key can be found, and --check-content knows
// the story's rules.
#include <gtest/gtest.h>

#include <set>

#include "platform/content/ContentLibrary.h"
#include "platform/content/EntityBuilder.h"
#include "tests/support/ContentCheck.h"
#include "tests/support/GameScene.h"
#include "world/AnimationEventSystem.h"
#include "world/ClickableObject.h"
#include "world/DialogueManager.h"
#include "world/DoorController.h"
#include "world/DrawersController.h"
#include "world/KeyPickup.h"

namespace pc::test {
namespace {

// Tests the shipped content itself, so an edit to a scene or template can break it without a code
// change. The first tests load GamePlay and walk its entities for placed types, intros and
// matching keys; the next two play short stretches through operations, console lines and player
// moves; StoryRules feeds small scenes to the content check and looks for the message. Paths, key
// names and positions used here have to match the content. A new story component is checked for
// placement once its name joins this list.
const char* const kStoryTypes[] = {
    "ClickableObject", "CheckInteraction", "ObjDetectController", "InteractionReceiver", "ScrollButtons",
    "DoorController", "DrawersController", "DialogueManager", "Dialogue", "TriggerEnterExitEvent",
    "AiTriggerEnterExitEvent", "AnimationEventSystem", "Activity", "EnvActivator", "ModelsAnimator",
    "DestructibleObjects", "GlowingNavMeshPathToTarget", "UVscroll", "KeyPickup"};

// Walks the entity and its descendants depth first, adding to whatever the set already holds, so
// one set can gather several roots and repeated types count once.
void CollectTypes(const Entity& e, std::set<std::string>& out) {
  for (const auto& c : e.Components()) out.insert(c->TypeName());
  for (size_t i = 0; i < e.ChildCount(); ++i) CollectTypes(*e.Child(i), out);
}

TEST(StoryContent, EveryStoryComponentIsPlacedInTheGameplaySceneOrItsTemplates) {
  GameScene g("GamePlay", 0);
  std::set<std::string> placed;
  for (const auto& root : g.world().Roots()) CollectTypes(*root, placed);
  // Templates spawned at run time (the broken vase) count too.
  std::vector<std::string> errors;
  auto content = ContentLibrary::Open(SourceContentDir(), errors);
  for (const char* name : {"BrokenVase", "Vase", "Key", "Drawer", "DoorTrigger"}) {
    auto tmpl = content->FindTemplate(name);
    ASSERT_TRUE(tmpl) << name;
    // The copies go 50 below the origin. A spawn that returns null adds nothing, so a type found
    // nowhere else is then reported as missing.
    if (Entity* e = Instantiate(g.world(), *tmpl, {0, -50, 0}, {})) CollectTypes(*e, placed);
  }
  for (const char* type : kStoryTypes) EXPECT_TRUE(placed.contains(type)) << type << " is placed nowhere";
}

TEST(StoryContent, EachActivityStartsItsIntroAndHasALockedDoorWithAKeyToFind) {
  // Activities are numbered 0 to 2, and each gets a newly loaded scene.
  for (int activity = 0; activity < 3; ++activity) {
    SCOPED_TRACE("activity " + std::to_string(activity));
    GameScene g("GamePlay", activity);
    const std::string story = "/Activities/Activity" + std::to_string(activity) + "/Story";
    g.Seconds(2.0f);
    // The intro has begun: the story panel is open with the first line coming in.
    ASSERT_TRUE(DialogueManager::instance);
    EXPECT_TRUE(DialogueManager::instance->PanelOpen());
    EXPECT_FALSE(DialogueManager::instance->pastSentance.empty());

    // Some locked door's key lies in this activity, shown or hidden in a drawer that reveals it.
    std::set<std::string> keysHere;
    // The final true takes in inactive entities; a key such as RedKey stays inactive until its
    // drawer opens.
    g.At(story).ForEachComponentInChildren<KeyPickup>([&](KeyPickup& k) { keysHere.insert(k.keyId); }, true);
    int lockedWithKey = 0;
    g.At("/House/Doors").ForEachComponentInChildren<DoorController>([&](DoorController& d) {
      EXPECT_FALSE(d.isDoorOpen);
      // A door with an empty correctKey has no lock and doesn't count. For a door wanting "Red", a
      // pickup with keyId "Red" in this activity raises the count by one.
      if (!d.correctKey.empty() && keysHere.contains(d.correctKey)) ++lockedWithKey;
    });
    EXPECT_GE(lockedWithKey, 1);
  }
}

TEST(StoryContent, TheRedKeyComesOutOfTheTvDrawerAndOpensTheKitchenDoor) {
  GameScene g("GamePlay", 0);
  const std::string story = "/Activities/Activity0/Story";
  g.Frames(2);
  EXPECT_FALSE(g.Active(story + "/RedKey"));
  g.Run("call " + story + "/TvDrawer:DrawersController DrawerOpenChecker");
  // The drawer's opening hook runs in a frame after the call, not within it, so the key can't be
  // expected before frames have passed.
  g.Frames(2);
  EXPECT_TRUE(g.Active(story + "/RedKey"));
  EXPECT_TRUE(g.Get<Animator>(story + "/TvDrawer").GetBool("DrawerOpen"));
  g.Get<ClickableObject>(story + "/RedKey").clickableItem = true;  // as the look ray would
  EXPECT_EQ(g.Run("tap " + story + "/RedKey"), "ok");
  // The tap ran the key's own hook, which stored its identifier; the door call below depends on
  // that setting.
  EXPECT_EQ(g.Run("pref CurrentKey"), "Red");
  EXPECT_TRUE(g.Active("/Player/Guides/ToKitchenDoor"));
  g.Run("call /House/Doors/KitchenLivingDoor:DoorController SetDoorOpenClose");
  EXPECT_TRUE(g.Get<DoorController>("/House/Doors/KitchenLivingDoor").isDoorOpen);
  // The leaf swings by its animation: a quarter turn about the hinge.
  const Transform& hinge = g.At("/House/Doors/KitchenLivingDoor/Hinge").GetTransform();
  g.Frames(2);
  // A copy, because hinge refers to the live transform and its rotation goes on changing.
  const glm::quat shut = hinge.LocalRotation();
  g.Seconds(1.0f);
  // The product with the inverse is the turn between the two readings. The first was taken two
  // frames after the door was told to open, so a limit of 60 leaves room below the full 90
  // degrees.
  EXPECT_GT(glm::degrees(glm::angle(shut * glm::inverse(hinge.LocalRotation()))), 60.0f);
}

TEST(StoryContent, WalkingUpToTheBathroomDoorOpensItAndLeavingClosesIt) {
  GameScene g("GamePlay", 1);
  g.Frames(2);
  const std::string door = "/House/Doors/BathBedroomDoor";
  g.At("/Player").GetTransform().SetPosition({1.5f, 0.02f, 3.0f});
  // Nothing calls the door here: moving the player has to be enough for the trigger to open it
  // within 0.2 s.
  g.Seconds(0.2f);
  EXPECT_TRUE(g.Get<DoorController>(door).isDoorOpen);
  g.At("/Player").GetTransform().SetPosition({4.0f, 0.02f, 2.0f});
  g.Seconds(1.0f);
  // Closing is delayed: 1 s after the player has left the door is still open, and by 2 s it is
  // shut.
  EXPECT_TRUE(g.Get<DoorController>(door).isDoorOpen);
  g.Seconds(1.0f);
  EXPECT_FALSE(g.Get<DoorController>(door).isDoorOpen);
}

class StoryRules : public ::testing::Test {
 protected:
  TestWorld w;  // registers every type the content names
  std::vector<std::string> Check(const std::string& entities) { return CheckSceneContent(entities, "Story"); }
};

TEST_F(StoryRules, StoryMistakesAreContentErrors) {
  struct Case {
    const char* name;
    std::string entities;
    const char* error;  // nullptr: no error
  };
  const std::string keyed = R"({"template": "Door", "name": "D", "overrides": {"DoorController": {"correctKey": "K"}}})";
  // The first three cases share one locked door: with no key, with a key that nothing picks up,
  // and with a key whose tap calls PickUpKey on itself, the one that passes. That hook's target
  // "/K1" has to match the name given to the key. In the timeline case waitTime2 is set but no
  // event follows the wait, so the step would do nothing.
  const Case cases[] = {
      {"a locked door whose key lies nowhere", keyed, "which no KeyPickup in the scene carries"},
      {"a key nobody can pick up",
       keyed + R"(, {"name": "Loose", "components": [{"type": "KeyPickup", "keyId": "K"}]})", "has no tap"},
      {"a locked door with its key", keyed + R"(, {"template": "Key", "name": "K1", "overrides": {"KeyPickup": {"keyId": "K"},
          "ClickableObject": {"ObjectPickTriggerEvent": [{"target": "/K1", "op": "PickUpKey"}]}}})", nullptr},
      {"a hook naming a missing operation",
       R"({"name": "T", "components": [{"type": "AnimationEventSystem", "Wait1Event": [{"target": "/T", "op": "Nope"}]}]})",
       "has an operation \"Nope\""},
      {"a timeline step that waits for nothing",
       R"({"name": "T", "components": [{"type": "AnimationEventSystem", "waitTime2": 3}]})", "which calls nothing"},
      {"a key without an identifier", R"({"name": "K", "components": [{"type": "KeyPickup", "keyId": ""}]})",
       "a key needs an identifier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto errors = Check(c.entities);
    if (!c.error) {
      EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
      continue;
    }
    // Exactly one message is wanted, so a single mistake must not set off others. The check has to
    // stop the test on failure, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace pc::test

// Doors with and without keys, in the real gameplay scene (its controller shows the notices and
// completes the mission), drawers and their hooks, and picking up a key.
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "tests/support/GameScene.h"
#include "tests/world/WorldTestSupport.h"
#include "world/DoorController.h"
#include "world/DrawersController.h"
#include "world/KeyPickup.h"

namespace pc::test {
namespace {

// Drives doors, drawers and a key pickup by calling their operations directly, then reads back the
// state flag, the animator, the settings and the notice text. Door tests run in the GamePlay scene
// through DoorScene, which gives one door the key a test needs; drawer tests use a small scene
// with a probe for the hooks. The settings link the parts: a pickup writes "CurrentKey", a locked
// door compares it with correctKey, and a match is kept as "Door" plus the key, so later uses need
// no key.
constexpr const char* kDoor = "/House/Doors/KitchenBathDoor";
constexpr const char* kNotice = "/Canvas/NotifyPanel/NotifyText";
constexpr const char* kNoKey = "Key is not available! You need a key to Open.";
constexpr const char* kWrongKey = "Incorrect key! Try it on other.";

struct DoorScene {
  explicit DoorScene(const std::string& key) {
    g.Frames(2);
    door().correctKey = key;
    // Drops the log lines gathered while the scene started, so a test reads what its own calls
    // wrote.
    log::TakeLines();
  }
  // Looked up afresh on each call, because a test that reloads the scene gets a new component and
  // a kept reference would be stale.
  DoorController& door() { return g.Get<DoorController>(kDoor); }
  void Use() { door().SetDoorOpenClose(); }
  std::string Notice() {
    g.Seconds(2);  // the controller reveals its notices letter by letter, then keeps them 3 s
    return g.Run(std::string("text ") + kNotice);
  }
  bool AnimatorOpen() { return g.Get<Animator>(kDoor).GetBool("DoorOpen"); }
  GameScene g{"GamePlay", 0};
};

TEST(DoorController, AnEmptyKeyOpensAndClosesWhateverKeyIsCarried) {
  DoorScene s("");
  for (const char* carried : {"", "7", "12"}) {
    SettingsStore::Active().SetString("CurrentKey", carried);
    s.Use();
    EXPECT_TRUE(s.door().isDoorOpen);
    EXPECT_TRUE(s.AnimatorOpen());
    // The passes share one door, so each has to leave it shut for the next.
    s.Use();
    EXPECT_FALSE(s.door().isDoorOpen);
    EXPECT_FALSE(s.AnimatorOpen());
  }
  // The setting's name is "Door" plus the key, which for an empty key would be plain "Door"; a
  // door without a lock records nothing.
  EXPECT_FALSE(SettingsStore::Active().Find("Door").has_value());
}

TEST(DoorController, NoKeyOrAWrongKeyShowsItsNoticeAndLeavesTheDoorShut) {
  struct Case {
    const char* carried;  // nullptr: no "CurrentKey" at all
    const char* notice;
  };
  // An empty carried key counts as none and gets the first notice. Keys are compared as text, so
  // "Seven" does not open a door that wants "7".
  for (const Case& c : {Case{nullptr, kNoKey}, Case{"", kNoKey}, Case{"8", kWrongKey}, Case{"Seven", kWrongKey}}) {
    SCOPED_TRACE(c.carried ? c.carried : "(missing)");
    DoorScene s("7");
    if (c.carried) SettingsStore::Active().SetString("CurrentKey", c.carried);
    s.Use();
    EXPECT_EQ(s.Notice(), c.notice);
    EXPECT_FALSE(s.door().isDoorOpen);
    EXPECT_FALSE(s.AnimatorOpen());
    EXPECT_FALSE(SettingsStore::Active().Find("Door7").has_value());
  }
}

TEST(DoorController, TheRightKeyUnlocksForGoodAndLaterUsesOnlyToggle) {
  DoorScene s("7");
  SettingsStore::Active().SetString("CurrentKey", "7");
  s.Use();
  EXPECT_EQ(SettingsStore::Active().GetString("Door7", ""), "7");
  EXPECT_TRUE(s.door().isDoorOpen);
  EXPECT_TRUE(s.AnimatorOpen());
  const auto lines = log::TakeLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.text == "Door opened."; }));

  // The carried key is now wrong on purpose: once Door7 is stored, a use toggles the door without
  // asking for the key.
  SettingsStore::Active().SetString("CurrentKey", "other");
  s.Use();
  EXPECT_FALSE(s.door().isDoorOpen);
  s.Use();
  EXPECT_TRUE(s.door().isDoorOpen);

  // A restart: the door is shut again at load, and still unlocked without any key.
  SettingsStore::Active().SetString("CurrentKey", "");
  s.g.world().LoadSceneNow("GamePlay");
  s.g.Frames(2);
  // The reload brought back the scene's own correctKey, so it is set again. The settings outlive
  // the reload, which is why Door7 still counts.
  s.door().correctKey = "7";
  EXPECT_FALSE(s.door().isDoorOpen);
  s.Use();
  EXPECT_TRUE(s.door().isDoorOpen);
}

TEST(DoorController, KeyTwelveCompletesTheMissionTwoSecondsAfterItsFirstUnlock) {
  DoorScene s("12");
  SettingsStore::Active().SetString("CurrentKey", "12");
  s.Use();
  EXPECT_TRUE(s.door().isDoorOpen);
  // 1.9 s and then 2.1 s after the unlock put the checks on either side of the two second delay.
  s.g.Seconds(1.9f);
  EXPECT_FALSE(s.g.Active("/Canvas/MissionCompletePanel"));
  s.g.Seconds(0.2f);
  EXPECT_TRUE(s.g.Active("/Canvas/MissionCompletePanel"));

  // Hidden by hand so that a second completion would show; the 3 s wait below outlasts the delay.
  s.g.Run("call /Canvas/MissionCompletePanel SetActive false");
  s.Use();
  EXPECT_FALSE(s.door().isDoorOpen);
  s.g.Seconds(3);
  EXPECT_FALSE(s.g.Active("/Canvas/MissionCompletePanel"));
}

TEST(DoorController, TriggerOpenAndCloseOnlyChangeADoorInTheOtherState) {
  DoorScene s("7");  // a locked door: triggers never look at keys
  s.door().TriggerExitDoorClose();
  EXPECT_FALSE(s.door().isDoorOpen);
  s.door().TriggerEnterDoorOpen();
  EXPECT_TRUE(s.door().isDoorOpen);
  // Clears what the first opening logged, so that a line found below could come only from the
  // second call.
  log::TakeLines();
  s.door().TriggerEnterDoorOpen();  // already open: no second opening
  EXPECT_TRUE(log::TakeLines().empty());
  s.door().TriggerExitDoorClose();
  EXPECT_FALSE(s.door().isDoorOpen);
}

TEST(KeyPickup, PickingUpCarriesTheKeyShowsTheNoticeAndRemovesIt) {
  GameScene g("GamePlay", 0);
  g.Frames(2);
  Entity& e = g.world().CreateEntity("Key");
  auto& key = e.AddComponent<KeyPickup>();
  key.keyId = "7";
  key.notice = "You found the shed key.";
  key.PickUpKey();
  EXPECT_EQ(SettingsStore::Active().GetString("CurrentKey", ""), "7");
  // Removal means deactivation: the entity can still be asked, and the notice goes on without it.
  EXPECT_FALSE(e.ActiveSelf());
  g.Seconds(3);
  EXPECT_EQ(g.Run(std::string("text ") + kNotice), "You found the shed key.");
}

class Drawers : public WorldTest {};

TEST_F(Drawers, UseFiresItsHookAfterZeroSecondsOpeningAndOneSecondClosing) {
  Load(R"({"name": "Drawer", "components": [{"type": "DrawersController",
      "WaitEventOpenDrawer": [)" + Mark("opened") + R"(], "WaitEventCloseDrawer": [)" + Mark("closed") + R"(]}]})");
  auto& drawer = C<DrawersController>("/Drawer");
  const double start = w->Clock();
  drawer.DrawerOpenChecker();
  EXPECT_TRUE(drawer.isDrawerOpen);
  // The flag turns at once, but the hook waits for the next frame even though its wait is zero.
  EXPECT_TRUE(Marks().empty());
  w.Frames(1);
  EXPECT_EQ(Marks(), (std::vector<std::string>{"opened"}));
  drawer.DrawerOpenChecker();
  EXPECT_FALSE(drawer.isDrawerOpen);
  // The checks fall 0.98 s and 1.01 s after the closing call. One frame had passed before that
  // call, so the closing mark is due 1.01 s from start, give or take a frame.
  w.Seconds(0.98f);
  EXPECT_EQ(Marks().size(), 1u);
  w.Seconds(0.03f);
  ASSERT_EQ(Marks(), (std::vector<std::string>{"opened", "closed"}));
  EXPECT_NEAR(Probe().times[1] - start, 1.01, 0.011);

  // Trigger volumes move it without any hook.
  drawer.TriggerEnterDoorOpen();
  EXPECT_TRUE(drawer.isDrawerOpen);
  drawer.TriggerExitDoorClose();
  EXPECT_FALSE(drawer.isDrawerOpen);
  // Longer than the closing wait, so a hook set off by the triggers would have fired by now.
  w.Seconds(2);
  EXPECT_EQ(Marks().size(), 2u);
}

TEST_F(Drawers, TwoQuickUsesRunTwoSequencesAndPauseHoldsThem) {
  Load(R"({"name": "Drawer", "components": [{"type": "DrawersController", "isDrawerOpen": true,
      "WaitEventOpenDrawer": [)" + Mark("opened") + R"(], "WaitEventCloseDrawer": [)" + Mark("closed") + R"(]}]})");
  auto& drawer = C<DrawersController>("/Drawer");
  drawer.DrawerOpenChecker();  // close
  drawer.DrawerOpenChecker();  // open
  drawer.DrawerOpenChecker();  // close again
  w->SetTimeScale(0);
  w.Seconds(3);
  EXPECT_EQ(std::count(Marks().begin(), Marks().end(), "closed"), 0);
  w->SetTimeScale(1);
  w.Seconds(1.02f);
  // Both closings report: a new use neither cancels nor merges with a sequence already running.
  EXPECT_EQ(Marks(), (std::vector<std::string>{"opened", "closed", "closed"}));
}

}  // namespace
}  // namespace pc::test

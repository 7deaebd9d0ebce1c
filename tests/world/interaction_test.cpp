// Tappable objects, the two detectors and the action buttons.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "tests/world/WorldTestSupport.h"
#include "world/CheckInteraction.h"
#include "world/ClickableObject.h"
#include "world/InteractionReceiver.h"
#include "world/ObjDetectController.h"

namespace pc::test {
namespace {

using Strings = std::vector<std::string>;

// Tests how an object becomes tappable and what a tap or a button press then sets off. Two
// detectors, a look ray and a distance check, write the clickableItem flag; a ClickableObject
// tapped with that flag set fires the hook of its mode; an InteractionReceiver turns button
// presses into hook sequences with waits. The tests load small scenes, step frames of 0.01 s and
// read the flags or the probe's marks. Tap goes straight to the component, past the UI and the
// picker.
class Interaction : public WorldTest {
 protected:
  bool Clickable(const std::string& path) { return C<ClickableObject>(path).clickableItem; }
  void Tap(const std::string& path) { ComponentEvents::Tap(C<ClickableObject>(path)); }
};

// An eye at the origin looking down -z; a tappable box 2 m ahead, another one to the side, a
// box with a ClickableObject but another tag, and a wall without one.
std::string LookScene(float minDistance, const std::string& ahead) {
  // The entity ahead ends the list after a comma, so it can't be empty; for a view of nothing,
  // kNothingAhead places an entity behind the eye instead.
  return R"(
    {"name": "Eye", "components": [{"type": "CheckInteraction", "minInteractionDistance": )" + std::to_string(minDistance) +
         R"(, "rayOrigin": "/Eye"}]},
    {"name": "Side", "tag": "DetectItem", "position": [5, 0, 5], "components": [
       {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ClickableObject", "clickableItem": true}]},
    )" + ahead;
}
const std::string kItemAhead = R"({"name": "Ahead", "tag": "DetectItem", "position": [0, 0, -2.25], "components": [
    {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ClickableObject"}]})";
const std::string kUntaggedAhead = R"({"name": "Ahead", "position": [0, 0, -2.25], "components": [
    {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ClickableObject"}]})";
const std::string kWallAhead = R"({"name": "Ahead", "position": [0, 0, -2.25], "components": [
    {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
const std::string kNothingAhead = R"({"name": "Ahead", "position": [0, 0, 9], "components": []})";

TEST_F(Interaction, LookRayDistanceRulesAndFlagClearing) {
  // The box's near face is exactly 2 m from the eye.
  struct Case {
    const char* name;
    float minDistance;
    const std::string* ahead;
    bool aheadClickable, sideClickable;
  };
  // Side starts clickable and lies off the ray, so it shows whether flags were cleared; Ahead
  // starts unclickable and shows whether one was set. With the hit at 2 m, a limit of 2.5 passes
  // and 2.0 does not, so the comparison is strict. A near object with a ClickableObject but no tag
  // leaves both flags alone, unlike the bare wall, which clears them.
  const Case cases[] = {
      {"near hit on a DetectItem", 2.5f, &kItemAhead, true, true},
      {"hit exactly at the distance clears all", 2.0f, &kItemAhead, false, false},
      {"hit beyond the distance clears all", 1.0f, &kItemAhead, false, false},
      {"distance left at 0 clears all", 0.0f, &kItemAhead, false, false},
      {"a wall at any distance clears all", 10.0f, &kWallAhead, false, false},
      {"near hit with another tag changes nothing", 10.0f, &kUntaggedAhead, false, true},
      {"a ray into empty space changes nothing", 10.0f, &kNothingAhead, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading again restores the starting flags; without it, a case that clears Side would spoil
    // the later ones that expect it set.
    Load(LookScene(c.minDistance, *c.ahead));
    w.Frames(1);
    // The wall and the entity behind the eye have no ClickableObject to check.
    if (auto* ahead = E("/Ahead").GetComponent<ClickableObject>()) {
      EXPECT_EQ(ahead->clickableItem, c.aheadClickable);
    }
    EXPECT_EQ(Clickable("/Side"), c.sideClickable);
  }
}

TEST_F(Interaction, LookRayStopsWhileTurnedOffAndStartsAgainOnStart) {
  // With a limit of 0 a hit on the box ahead clears the flags, so Side's flag tells whether the
  // ray ran.
  Load(LookScene(0.0f, kItemAhead));
  auto& look = C<CheckInteraction>("/Eye");
  EXPECT_TRUE(look.canInterect);
  look.TargetDetectionFalse();
  C<ClickableObject>("/Side").clickableItem = true;
  w.Frames(2);
  EXPECT_TRUE(Clickable("/Side"));
  look.TargetDetectionTrue();
  w.Frames(1);
  EXPECT_FALSE(Clickable("/Side"));
}

TEST_F(Interaction, DistanceDetectorCountsStrictlyNearer) {
  Load(R"(
    {"name": "Player", "components": [{"type": "ObjDetectController"}]},
    {"name": "AtThree", "tag": "DetectItem", "position": [3, 0, 0], "components": [{"type": "ClickableObject", "clickableItem": true}]},
    {"name": "Near", "tag": "DetectItem", "position": [0, 0, 2.99], "components": [{"type": "ClickableObject"}]},
    {"name": "Untagged", "position": [0, 0, 1], "components": [{"type": "ClickableObject"}]})");
  // The scene gives no limit, so the detector's default applies: exactly 3 m is out and loses its
  // flag, 2.99 m is in. The untagged object is nearer than both and still stays unclickable.
  w.Frames(1);
  EXPECT_FALSE(Clickable("/AtThree"));
  EXPECT_TRUE(Clickable("/Near"));
  EXPECT_FALSE(Clickable("/Untagged"));
  // Turned off, the flags stay where they were while the player walks away.
  C<ObjDetectController>("/Player").TargetDetectionFalse();
  // From about 50 m away a running detector would clear Near, so a flag still set shows that it is
  // off.
  E("/Player").GetTransform().SetPosition({50, 0, 0});
  w.Frames(1);
  EXPECT_TRUE(Clickable("/Near"));
}

TEST_F(Interaction, TapFiresTheHookOfItsModeOnlyWhileClickable) {
  // Both objects carry both hooks, so the mark that arrives shows which one the mode chose.
  // Neither sets clickableItem, so the first two taps find it false.
  Load(R"(
    {"name": "Pick", "components": [{"type": "ClickableObject", "mode": "ObjectPick",
       "ObjectPickTriggerEvent": [)" + Mark("pick") + R"(], "DoorOpenCloseEvent": [)" + Mark("door") + R"(]}]},
    {"name": "Door", "components": [{"type": "ClickableObject", "mode": "DoorOpenClose",
       "ObjectPickTriggerEvent": [)" + Mark("pick") + R"(], "DoorOpenCloseEvent": [)" + Mark("door") + R"(]}]})");
  Tap("/Pick");
  Tap("/Door");
  EXPECT_TRUE(Marks().empty());
  C<ClickableObject>("/Pick").clickableItem = true;
  C<ClickableObject>("/Door").clickableItem = true;
  Tap("/Pick");
  Tap("/Door");
  EXPECT_EQ(Marks(), (Strings{"pick", "door"}));
}

// Not valid JSON as it stands: ReceiverScene has to put numbers in place of WAIT and EXTRA. The
// generic button starts hidden, the hold button shown.
const char* kReceiverScene = R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Generic", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "Hold", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "ScrollButtons"}]}]},
    {"name": "Receiver", "components": [{"type": "InteractionReceiver", "genericBtn": "/Canvas/Generic",
       "ActionBtnPressed": "/Canvas/Hold", "waitTime": WAIT, "ExtraTime": EXTRA,
       "TriggerEvents": [{"target": "/Probe", "op": "Mark", "arg": "first"}],
       "AfterWaitEvent": [{"target": "/Probe", "op": "Mark", "arg": "second"}],
       "ExtraEvent": [{"target": "/Probe", "op": "Mark", "arg": "third"}],
       "BtnPressedEvent": [{"target": "/Probe", "op": "Mark", "arg": "held"}]}]})";

std::string ReceiverScene(const std::string& wait, const std::string& extra) {
  std::string s = kReceiverScene;
  // The search is case-sensitive, so it passes over waitTime and AfterWaitEvent and lands on the
  // placeholder; 4 and 5 are the placeholders' lengths. If one were missing, find would return
  // npos and replace would throw.
  s.replace(s.find("WAIT"), 4, wait);
  s.replace(s.find("EXTRA"), 5, extra);
  return s;
}

TEST_F(Interaction, HoldToActFiresOncePerFrameWhileHeld) {
  Load(ReceiverScene("0", "0"));
  auto& hold = C<ScrollButtons>("/Canvas/Hold");
  ComponentEvents::PointerDown(hold);
  w.Frames(10);
  ComponentEvents::PointerUp(hold);
  w.Frames(5);
  // Ten held frames give ten marks: the press adds none of its own, and neither do the five frames
  // after the release.
  EXPECT_EQ(Marks(), Strings(10, "held"));
}

TEST_F(Interaction, GenericButtonRunsOneSequencePerShowingWithItsWaits) {
  Load(ReceiverScene("0.5", "1"));
  auto& receiver = C<InteractionReceiver>("/Receiver");
  auto& button = C<Button>("/Canvas/Generic");
  receiver.GenericBtnActivate();
  // Activating twice must not attach a second listener, or one click would run the sequence twice.
  receiver.GenericBtnActivate();
  EXPECT_TRUE(button.GetEntity().ActiveSelf());
  const double tapped = w->Clock();
  button.Click();
  EXPECT_FALSE(button.GetEntity().ActiveSelf());
  w.Seconds(2);
  EXPECT_EQ(Marks(), (Strings{"first", "second", "third"}));
  const auto& times = Probe().times;
  // The first hook runs inside the click itself. The waits add up: 0.5 s to the second hook, then
  // 1 s more to the third, which makes 1.5 s after the tap. The tolerance is one frame plus a
  // little for rounding.
  EXPECT_NEAR(times[0] - tapped, 0.0, 1e-6);
  EXPECT_NEAR(times[1] - tapped, 0.5, 0.011);
  EXPECT_NEAR(times[2] - tapped, 1.5, 0.011);
}

TEST_F(Interaction, GenericButtonWithZeroWaitsStillFiresInOrderAFrameApart) {
  Load(ReceiverScene("0", "0"));
  C<InteractionReceiver>("/Receiver").GenericBtnActivate();
  C<Button>("/Canvas/Generic").Click();
  EXPECT_EQ(Marks(), (Strings{"first"}));
  // A zero wait still costs a frame, so the later hooks arrive one per frame and keep their order.
  w.Frames(1);
  EXPECT_EQ(Marks(), (Strings{"first", "second"}));
  w.Frames(1);
  EXPECT_EQ(Marks(), (Strings{"first", "second", "third"}));
}

TEST_F(Interaction, BtnDeactivateHidesBothButtons) {
  Load(ReceiverScene("0", "0"));
  auto& receiver = C<InteractionReceiver>("/Receiver");
  receiver.GenericBtnActivate();
  receiver.BtnDeactivate();
  EXPECT_FALSE(E("/Canvas/Generic").ActiveSelf());
  EXPECT_FALSE(E("/Canvas/Hold").ActiveSelf());
  receiver.ActionBtnActivate();
  EXPECT_TRUE(E("/Canvas/Hold").ActiveSelf());
}

}  // namespace
}  // namespace pc::test

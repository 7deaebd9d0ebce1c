// Trigger volumes, timelines, activity starts, model animation and throwable objects.
#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "tests/world/WorldTestSupport.h"
#include "world/Activity.h"
#include "world/AnimationEventSystem.h"
#include "world/DestructibleObjects.h"
#include "world/ModelsAnimator.h"

namespace pc::test {
namespace {

using Strings = std::vector<std::string>;

// Builds each scene from inline JSON. Mark(name) supplies an event entry that records its name
// when fired, so a test compares Marks() for order and Probe().times for timing.
class StoryHooks : public WorldTest {
 protected:
  // A trigger box at the origin with both kinds of trigger component on its own entity, and a
  // visitor far away with the given tag.
  void LoadTriggers(const std::string& visitorTag) {
    // Both volumes are 2 units wide, covering x from -1 to 1 and from 19 to 21. The visitor waits
    // at x = 10, clear of both, and its kinematic body without gravity stays where MoveVisitor
    // puts it.
    Load(R"(
      {"name": "Volume", "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
        {"type": "TriggerEnterExitEvent", "waitTime": 2, "waitTime2": 5,
         "OnTriggerEnterEvent": [)" + Mark("enter") + R"(], "WaitEventAfterEnter": [)" + Mark("after enter") + R"(],
         "OnTriggerExitEvent": [)" + Mark("leave") + R"(], "WaitEventAfterExit": [)" + Mark("after leave") + R"(]}]},
      {"name": "AiVolume", "position": [20, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
        {"type": "AiTriggerEnterExitEvent", "OnTriggerEnterEvent": [)" + Mark("ai enter") + R"(]}]},
      {"name": "Visitor", "tag": ")" + visitorTag + R"(", "position": [10, 0, 0], "components": [
        {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]})");
  }
  void MoveVisitor(glm::vec3 to) {
    E("/Visitor").GetTransform().SetPosition(to);
  }
  // Seconds since `start` of each mark.
  std::vector<double> Since(double start) {
    // Probe().times runs parallel to Marks(), so t[i] is the time of the i-th mark.
    std::vector<double> t;
    for (double at : Probe().times) t.push_back(at - start);
    return t;
  }
};

TEST_F(StoryHooks, EnterAndLeaveEachStartTheirOwnFollowUp) {
  LoadTriggers("Player");
  const double start = w->Clock();
  MoveVisitor({0, 0, 0});
  // The frame lets the overlap be noticed at the new place before the long wait begins.
  w.Frames(1);
  w.Seconds(1);
  MoveVisitor({10, 0, 0});
  // The enter follow-up falls due about one second into this stretch, after the visitor has left,
  // which shows that leaving does not cancel it. The exit follow-up needs 5 of the 6.5 seconds.
  w.Seconds(6.5f);
  ASSERT_EQ(Marks(), (Strings{"enter", "leave", "after enter", "after leave"}));
  const auto t = Since(start);
  // The frame run between the two moves adds to the one second, hence the wider tolerance here.
  EXPECT_NEAR(t[1] - t[0], 1.0, 0.025);
  EXPECT_NEAR(t[2] - t[0], 2.0, 0.015);
  EXPECT_NEAR(t[3] - t[1], 5.0, 0.015);
}

TEST_F(StoryHooks, EnteringTwiceWithinTheWaitFiresTheFollowUpTwice) {
  LoadTriggers("Player");
  // Both entries fall within a few frames, far inside the 2 second wait, so the second arrives
  // while the first follow-up is still pending.
  for (int i = 0; i < 2; ++i) {
    MoveVisitor({0, 0, 0});
    w.Frames(2);
    MoveVisitor({10, 0, 0});
    w.Frames(2);
  }
  w.Seconds(2.5f);
  // Counting one name leaves the enter and leave marks out of it.
  EXPECT_EQ(std::count(Marks().begin(), Marks().end(), "after enter"), 2);
}

TEST_F(StoryHooks, EachVolumeHearsOnlyItsOwnTag) {
  LoadTriggers("AiPlayer");
  MoveVisitor({0, 0, 0});
  // Three seconds outlast the 2 second wait, so a follow-up started by the wrong tag would show as
  // well.
  w.Seconds(3);
  EXPECT_TRUE(Marks().empty());
  // This move also takes the visitor out of the first volume; the exact list below proves that its
  // exit event stays silent too.
  MoveVisitor({20, 0, 0});
  w.Frames(2);
  EXPECT_EQ(Marks(), (Strings{"ai enter"}));
}

TEST_F(StoryHooks, ATimelineWithZeroWaitsFiresItsSixStepsInOrderAndNothingElse) {
  // No wait times are given. OnEvent1 and CroutineEvent are wired only to show that the timeline
  // run does not fire them.
  Load(R"({"name": "Timeline", "components": [{"type": "AnimationEventSystem",
      "Wait1Event": [)" + Mark("1") + R"(], "Wait2Event": [)" + Mark("2") + R"(], "Wait3Event": [)" + Mark("3") + R"(],
      "Wait4Event": [)" + Mark("4") + R"(], "Wait5Event": [)" + Mark("5") + R"(], "FinalEvent": [)" + Mark("final") + R"(],
      "OnEvent1": [)" + Mark("on1") + R"(], "CroutineEvent": [)" + Mark("routine") + R"(]}]})");
  auto& timeline = C<AnimationEventSystem>("/Timeline");
  timeline.StartTimelineCroutine();
  EXPECT_TRUE(Marks().empty());  // nothing before the first wait
  // A step without a wait still takes a frame, so six steps fit easily into ten frames.
  w.Frames(10);
  EXPECT_EQ(Marks(), (Strings{"1", "2", "3", "4", "5", "final"}));
  timeline.CallOnEvent1();
  timeline.CallCroutineEvent();
  EXPECT_EQ(Marks().back(), "routine");
}

TEST_F(StoryHooks, TimelineWaitsAddUp) {
  // Waits are counted from the previous step: 1, then 1 + 0.5 = 1.5, then 1.5 + 2 = 3.5 seconds.
  // Steps 2, 4 and 5 are left without wait or event.
  Load(R"({"name": "Timeline", "components": [{"type": "AnimationEventSystem",
      "waitTime1": 1, "Wait1Event": [)" + Mark("1") + R"(], "waitTime3": 0.5, "Wait3Event": [)" + Mark("3") + R"(],
      "finaTime": 2, "FinalEvent": [)" + Mark("final") + R"(]}]})");
  const double start = w->Clock();
  C<AnimationEventSystem>("/Timeline").StartTimelineCroutine();
  w.Seconds(4);
  ASSERT_EQ(Marks(), (Strings{"1", "3", "final"}));
  const auto t = Since(start);
  EXPECT_NEAR(t[0], 1.0, 0.015);
  EXPECT_NEAR(t[1], 1.5 + 0.01, 0.015);  // the empty step 2 waits one frame
  // The empty steps 2, 4 and 5 each cost one frame of 0.01 seconds, which makes 0.03 by the end.
  EXPECT_NEAR(t[2], 3.5 + 0.03, 0.025);
}

TEST_F(StoryHooks, AnActivityRunsItsStartAgainOnEveryActivation) {
  // The entity is loaded inactive so that the first "init" belongs to the SetActive below and not
  // to loading.
  Load(R"({"name": "Act", "active": false, "components": [{"type": "Activity", "afterDelayTimer": 1,
      "OnInit": [)" + Mark("init") + R"(], "afterDelay": [)" + Mark("later") + R"(],
      "callAfterCutScene": [)" + Mark("cut") + R"(]}]})");
  E("/Act").SetActive(true);
  w.Seconds(1.1f);
  E("/Act").SetActive(false);
  E("/Act").SetActive(true);
  // No frame has run since the second activation, so "init" must fire within SetActive itself,
  // while its "later" is still a second away.
  EXPECT_EQ(Marks(), (Strings{"init", "later", "init"}));
  w.Seconds(1.1f);
  C<Activity>("/Act").CallEventAfterCutscene();
  EXPECT_EQ(Marks(), (Strings{"init", "later", "init", "later", "cut"}));
  // Deactivated before its delay: the follow-up never comes.
  E("/Act").SetActive(false);
  // This activation adds the sixth mark, another "init". Two seconds would be enough for the 1
  // second delay, so a size of 6 means the pending call was dropped.
  E("/Act").SetActive(true);
  E("/Act").SetActive(false);
  w.Seconds(2);
  EXPECT_EQ(Marks().size(), 6u);
}

TEST_F(StoryHooks, EnvActivatorSwitchesItsEntityOnOnceWhenItStarts) {
  Load(R"({"name": "Lamp", "active": false},
          {"name": "Switch", "components": [{"type": "EnvActivator", "Env": "/Lamp"}]})");
  // The lamp was loaded inactive, so by the end of Load the switch has already started and turned
  // it on.
  EXPECT_TRUE(E("/Lamp").ActiveSelf());
  // With the lamp turned off by hand, switching the activator off and on again would relight it if
  // its start ran on every activation.
  E("/Lamp").SetActive(false);
  E("/Switch").SetActive(false);
  E("/Switch").SetActive(true);
  w.Frames(2);
  EXPECT_FALSE(E("/Lamp").ActiveSelf());
}

TEST_F(StoryHooks, ModelsAnimatorDrivesBoolsLayersAndPlacement) {
  Load(R"({"name": "Fan", "components": [{"type": "Animator", "controller": "Fan"}], "children": [{"name": "Blades"}]},
          {"name": "Mark", "position": [1, 2, 3], "rotation": [0, 90, 0]},
          {"name": "Driver", "components": [{"type": "ModelsAnimator", "model": "/Fan"}]})");
  auto& driver = C<ModelsAnimator>("/Driver");
  auto& anim = C<Animator>("/Fan");
  driver.Animationtrue("Spin");
  EXPECT_TRUE(anim.GetBool("Spin"));
  driver.Animationfalse("Spin");
  EXPECT_FALSE(anim.GetBool("Spin"));
  driver.LayerWaitSetTrue(1);
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 1.0f);
  // Layer 0 is read as well, to show that raising layer 1 leaves it at full weight.
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(0), 1.0f);
  driver.LayerWaitSetFalse(1);
  EXPECT_FLOAT_EQ(anim.GetLayerWeight(1), 0.0f);
  driver.ModelPositionAndRotation(&E("/Mark").GetTransform());
  const Transform& fan = E("/Fan").GetTransform();
  EXPECT_NEAR(glm::distance(fan.Position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(fan.Rotation(), E("/Mark").GetTransform().Rotation())), 1.0f, 1e-5f);
}

// SPEED is a placeholder, and the text is not valid JSON until ThrowScene fills it in. The floor's
// top lies at y = 0.
const char* kThrowScene = R"(
    {"name": "Hand", "position": [0, 1, 0], "rotation": [0, 90, 0]},
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Vase", "position": [5, 0.5, 5], "components": [{"type": "DestructibleObjects",
       "destroyedVersion": "BrokenVase", "throwObjPos": "/Hand", "m_Speed": SPEED}]})";

std::string ThrowScene(const std::string& speed) {
  std::string s = kThrowScene;
  // 5 is the length of "SPEED"; the first match is the only one in the scene text.
  s.replace(s.find("SPEED"), 5, speed);
  return s;
}

TEST_F(StoryHooks, AHeldObjectFollowsTheThrowPointAndAThrowReplacesItByItsBrokenCopy) {
  Load(ThrowScene("0"));
  auto& vase = C<DestructibleObjects>("/Vase");
  // Holding makes the vase a child of the hand, so its path changes to /Hand/Vase while the `vase`
  // reference goes on working.
  vase.SetThrowObjectPosition();
  EXPECT_EQ(E("/Hand/Vase").Parent(), &E("/Hand"));
  E("/Hand").GetTransform().SetPosition({1, 1, 1});
  EXPECT_NEAR(glm::distance(E("/Hand/Vase").GetTransform().Position(), glm::vec3(1, 1, 1)), 0.0f, 1e-5f);

  // Worked out before the throw: the copy is expected 2 units in front of the moved hand.
  const glm::vec3 ahead = E("/Hand").GetTransform().Position() + 2.0f * E("/Hand").GetTransform().Forward();
  vase.ThrowPicObject();
  // Kept in a local Ref because the vase, and insObj with it, is gone after the next frame.
  Ref<Entity> copy = vase.insObj;
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_NEAR(glm::distance(copy->GetTransform().Position(), ahead), 0.0f, 1e-5f);
  w.Frames(1);
  EXPECT_EQ(w->FindPath("/Hand/Vase"), nullptr);  // the whole object is gone
  // Speed 0: it only falls.
  w.Frames(20);
  const glm::vec3 v = copy->GetComponent<Rigidbody>()->Velocity();
  EXPECT_NEAR(v.x, 0.0f, 1e-4f);
  EXPECT_NEAR(v.z, 0.0f, 1e-4f);
  EXPECT_LT(copy->GetTransform().Position().y, ahead.y);
}

TEST_F(StoryHooks, AThrowPushesTheCopyAlongItsForwardDirection) {
  Load(ThrowScene("300"));
  C<DestructibleObjects>("/Vase").ThrowPicObject();  // from where it lies: still at the throw point
  Ref<Entity> copy = C<DestructibleObjects>("/Vase").insObj;
  ASSERT_TRUE(copy);
  w.Frames(3);
  const glm::vec3 v = copy->GetComponent<Rigidbody>()->Velocity();
  const glm::vec3 forward = copy->GetTransform().Forward();
  // Only the horizontal parts are compared, since falling changes the vertical speed whatever the
  // push.
  EXPECT_GT(glm::dot(glm::vec3(v.x, 0, v.z), glm::vec3(forward.x, 0, forward.z)), 1.0f);
}

}  // namespace
}  // namespace pc::test

// The animator's state machine and pose: triggers, bool transitions and their blend, clips on
// named children, looping, exit times, layers, time scale, and names it does not know.
#include <functional>

#include "platform/core/Log.h"
#include "tests/animation/AnimatorFixture.h"

namespace pc {
namespace {

using AnimatorTest = test::AnimatorFixture;

// A trigger stays set until a transition uses it. GetBool shows it as pending right after
// SetTrigger and as cleared once the frame has taken Idle to Dead.
TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsUsedUp) {
  Animator& a = Spawn("Pest");
  w.Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Idle");

  a.SetTrigger("isDead");
  EXPECT_TRUE(a.GetBool("isDead"));
  w.Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Dead");
  EXPECT_FALSE(a.GetBool("isDead"));
  w.Frames(5);
  EXPECT_EQ(a.CurrentStateName(), "Dead");  // Dead -> Gone tests the same trigger, already used up

  // A second firing is needed to leave Dead, which shows that the transition was held back only by
  // the missing trigger.
  a.SetTrigger("isDead");
  w.Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Gone");
}

TEST_F(AnimatorTest, UnusedTriggerStaysSetAndSettingItTwiceCountsOnce) {
  Animator& a = Spawn("Pest");
  // Both calls come before any frame, and Idle has no transition that uses this trigger, so one
  // pending firing is carried along until Waiting is entered.
  a.SetTrigger("Later");
  a.SetTrigger("Later");
  w.Frames(3);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_TRUE(a.GetBool("Later"));

  a.Play("Waiting");
  w.Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Done");
  EXPECT_FALSE(a.GetBool("Later"));
  w.Frames(3);
  EXPECT_EQ(a.CurrentStateName(), "Done");  // Done -> Waiting would need a second firing

  // Set and reset happen between two frames, so the state machine never steps with the trigger set
  // and Done keeps its place.
  a.SetTrigger("Later");
  a.ResetTrigger("Later");
  w.Frames(3);
  EXPECT_EQ(a.CurrentStateName(), "Done");
}

TEST_F(AnimatorTest, BoolTransitionBlendsFromOneClipToTheOther) {
  Animator& a = Spawn("Pest");
  w.Frames(1);
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().x, 0);

  a.SetBool("isMoving", true);
  // The first frame takes the transition. From here CurrentStateName already gives the target
  // state, although the blend has only begun.
  w.Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "Move");
  EXPECT_TRUE(a.IsInTransition());

  w.Frames(10);  // half of the 0.2 s blend
  const float halfway = Body(a).LocalPosition().x;
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 10);
  // The blend covers 10 units in 20 frames, or 0.5 per frame, so the tolerance of 0.6 leaves room
  // for one frame more or less around the middle.
  EXPECT_NEAR(halfway, 5, 0.6);

  w.Frames(10);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().x, 10);

  a.SetBool("isMoving", false);
  // One frame takes the transition and 20 more play the 0.2 s blend back.
  w.Frames(21);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().x, 0);
}

TEST_F(AnimatorTest, ChannelsTheNewStateLeavesAloneGoBackToRest) {
  Animator& a = Spawn("Pest");
  a.SetBool("isMoving", true);
  // 25 frames outlast the 20-frame blend, so the body stands fully in Move's pose before the next
  // state takes over.
  w.Frames(25);
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().x, 10);

  a.SetTrigger("isDead");  // Dead scales the body and leaves its position alone
  w.Frames(1);
  const glm::vec3 p = Body(a).LocalPosition();
  // Without the return to rest, x would stay at the 10 that Move left behind. One frame is enough
  // for both the rest position and the new scale to show in full.
  EXPECT_FLOAT_EQ(p.x, kBodyRest.x);
  EXPECT_FLOAT_EQ(p.y, kBodyRest.y);
  EXPECT_FLOAT_EQ(Body(a).LocalScale().x, 2);
}

TEST_F(AnimatorTest, ClipMovesANamedDescendantAtKnownTimes) {
  Animator& a = Spawn("Clips");
  const Transform& left = a.GetEntity().FindChild("Wings")->FindChild("Left")->GetTransform();
  struct Step {
    int frames;
    glm::vec3 expected;
  };
  // Frames last 0.01 s, so each row adds 0.5 s. The wing goes 2 per second along x for the first
  // second, then 4 per second along y, and the last row finds it held at the end. No Play is
  // needed, as this clip belongs to the state the controller starts in.
  const Step steps[] = {{50, {1, 0, 0}}, {50, {2, 0, 0}}, {50, {2, 2, 0}}, {50, {2, 4, 0}}, {50, {2, 4, 0}}};
  int at = 0;
  for (const Step& s : steps) {
    w.Frames(s.frames);
    at += s.frames;
    const glm::vec3 p = left.LocalPosition();
    EXPECT_NEAR(p.x, s.expected.x, 1e-4) << "after " << at << " frames";
    EXPECT_NEAR(p.y, s.expected.y, 1e-4) << "after " << at << " frames";
  }
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().y, kBodyRest.y);  // a clip moves only what it has tracks for
}

TEST_F(AnimatorTest, LoopingClipsWrapAndOthersHoldTheirLastKey) {
  struct Case {
    const char* state;
    int frames;
    float expected;
  };
  // The clip moves the body 1 unit in 1 s. After 125 frames, or 1.25 s, a looping state has
  // wrapped to 0.25 while a holding one stays at 1. At speed 2, 25 frames play 0.5 s of the clip.
  const Case cases[] = {
      {"Once", 125, 1.0f},        // the clip does not loop
      {"Looped", 125, 0.25f},     // the state makes it loop
      {"ClipLoops", 125, 0.25f},  // the clip loops
      {"ForcedOnce", 125, 1.0f},  // the state stops it looping
      {"Fast", 25, 0.5f},         // speed 2
  };
  int n = 0;
  for (const Case& c : cases) {
    Animator& a = Spawn("Clips", "Pest" + std::to_string(n++));
    a.Play(c.state);
    w.Frames(c.frames);
    EXPECT_NEAR(Body(a).LocalPosition().x, c.expected, 1e-4) << c.state;
  }
}

TEST_F(AnimatorTest, APoseHeldAtItsLastKeyPutsBackWhatElseMoved) {
  Animator& a = Spawn("Clips");
  a.Play("Tilted");
  w.Frames(60);  // past the end of the 0.5 s clip, which does not loop
  Transform& body = Body(a);
  Transform& wing = a.GetEntity().FindChild("Wings")->FindChild("Left")->GetTransform();
  // These are copies, taken once the pose has settled, so the moves below cannot change what they
  // are compared with.
  const glm::vec3 position = body.LocalPosition();
  const glm::quat rotation = body.LocalRotation();
  EXPECT_NEAR(position.y, 2, 1e-5);
  EXPECT_NEAR(glm::degrees(glm::roll(rotation)), 40, 1e-3);
  struct Case {
    const char* what;
    std::function<void()> move;
  };
  // The negated quaternion is the same turn with different bits, so a check for an equal rotation
  // would miss it, while the bitwise comparison below demands that it is put back too. The wing
  // case covers a target that the playing clip has no track for.
  const Case cases[] = {
      {"moved", [&] { body.SetLocalPosition({3, 0, 0}); }},
      {"turned", [&] { body.SetLocalRotation(EulerDegrees({0, 90, 0})); }},
      {"the same turn by the negated quaternion", [&] { body.SetLocalRotation(-rotation); }},
      {"moved and turned",
       [&] {
         body.SetLocalPosition({1, 1, 1});
         body.SetLocalRotation(EulerDegrees({5, 0, 0}));
       }},
      {"a resting child moved", [&] { wing.SetLocalPosition({0, 7, 0}); }},
  };
  for (const Case& c : cases) {
    c.move();
    w.Frames(1);
    EXPECT_TRUE(SameBits(body.LocalPosition(), position)) << c.what;
    EXPECT_TRUE(SameBits(body.LocalRotation(), rotation)) << c.what;
    EXPECT_TRUE(SameBits(wing.LocalPosition(), glm::vec3(0.0f))) << c.what;  // its rest, as Tilt leaves it alone
  }
}

TEST_F(AnimatorTest, ExitTimeWaitsUntilTheClipHasPlayed) {
  Animator& a = Spawn("Clips");
  a.Play("Timed");
  // The transition falls due at about 1 s, or frame 100. The checks stand at frames 99 and 101, so
  // rounding in the summed frame times cannot decide the result.
  w.Frames(99);
  EXPECT_EQ(a.CurrentStateName(), "Timed");
  w.Frames(2);
  EXPECT_EQ(a.CurrentStateName(), "Next");
}

TEST_F(AnimatorTest, LayerWeightMixesTheUpperLayerOverTheLowerOne) {
  Animator& a = Spawn("Layered");
  EXPECT_EQ(a.LayerCount(), 2);
  EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0);  // the authored default
  struct Case {
    float weight;
    float x;
  };
  // The lower layer holds x at 0 and the upper one at 10, so a weight of 0.5 gives 5. A weight of
  // 3 is clamped to 1 and gives 10, not 30.
  for (const Case c : {Case{0, 0}, Case{0.5f, 5}, Case{1, 10}, Case{3, 10}}) {
    a.SetLayerWeight(1, c.weight);
    w.Frames(1);
    EXPECT_NEAR(Body(a).LocalPosition().x, c.x, 1e-4) << "weight " << c.weight;
    EXPECT_FLOAT_EQ(Body(a).LocalScale().x, 2) << "the upper layer has no scale track";
  }
  // The stored weight itself is clamped, not only its effect on the pose.
  EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1);
}

TEST_F(AnimatorTest, NothingAdvancesWhileTheTimeScaleIsZero) {
  Animator& pest = Spawn("Pest", "Pest");
  Animator& walker = Spawn("Clips", "Walker");
  const Transform& left = walker.GetEntity().FindChild("Wings")->FindChild("Left")->GetTransform();
  w.Frames(50);
  w->SetTimeScale(0);
  // The parameter is set during the pause and kept, but no transition is tested until time moves
  // again. The first frame after the pause then takes it.
  pest.SetBool("isMoving", true);
  w.Frames(30);
  EXPECT_EQ(pest.CurrentStateName(), "Idle");
  EXPECT_FALSE(pest.IsInTransition());
  EXPECT_NEAR(left.LocalPosition().x, 1, 1e-4);

  w->SetTimeScale(1);
  w.Frames(1);
  EXPECT_EQ(pest.CurrentStateName(), "Move");
  EXPECT_GT(left.LocalPosition().x, 1);
}

TEST_F(AnimatorTest, PlayGoesToAStateAtOnce) {
  Animator& a = Spawn("Pest");
  a.SetBool("isMoving", true);
  // Five frames are well inside the 20-frame blend, so Play has to cut a running transition short.
  w.Frames(5);
  ASSERT_TRUE(a.IsInTransition());
  a.Play("Gone");
  // The state changes inside the call, before any frame runs; the pose is checked one frame later.
  EXPECT_EQ(a.CurrentStateName(), "Gone");
  EXPECT_FALSE(a.IsInTransition());
  w.Frames(1);
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().x, 0);

  Animator& layered = Spawn("Layered", "Layered");
  layered.Play("Reach", 1);
  EXPECT_EQ(layered.CurrentStateName(1), "Reach");
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceAndChangeNothing) {
  Animator& a = Spawn("Pest");
  // This animator never gets a controller, so its calls take the path where there is nothing to
  // look a name up in.
  Animator& bare = w.Create("Bare").AddComponent<Animator>();
  w.Frames(1);
  struct Case {
    std::function<void()> act;
    const char* warning;
  };
  const Case cases[] = {
      {[&] { a.SetBool("Nope", true); }, "controller \"Pest\" has no parameter \"Nope\""},
      {[&] { a.GetBool("Nada"); }, "controller \"Pest\" has no parameter \"Nada\""},
      {[&] { a.SetTrigger("isMoving"); }, "parameter \"isMoving\" is a bool, not a trigger"},
      {[&] { a.SetBool("isDead", true); }, "parameter \"isDead\" is a trigger, not a bool"},
      {[&] { a.Play("Nowhere"); }, "layer \"Base\" has no state \"Nowhere\""},
      {[&] { a.SetLayerWeight(4, 1); }, "controller \"Pest\" has no layer 4"},
      {[&] { bare.SetTrigger("isDead"); }, "no controller, so no parameter \"isDead\""},
  };
  for (const Case& c : cases) {
    // Taking the lines empties the log, so only warnings from this case are counted.
    log::TakeLines();
    c.act();
    // The repeated call and the frame after it must add no second warning, which keeps a call made
    // every frame from flooding the log.
    c.act();
    w.Frames(1);
    int seen = 0;
    for (const auto& line : log::TakeLines())
      if (line.level == log::Level::Warning && line.text.find(c.warning) != std::string::npos) ++seen;
    EXPECT_EQ(seen, 1) << c.warning;
  }
  // Calls with the wrong kind of parameter must leave its value alone: isMoving was addressed as a
  // trigger and isDead as a bool, and both still read false.
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_FALSE(a.GetBool("isMoving"));
  EXPECT_FALSE(a.GetBool("isDead"));
  EXPECT_EQ(bare.CurrentStateName(), "none");
}

}  // namespace
}  // namespace pc

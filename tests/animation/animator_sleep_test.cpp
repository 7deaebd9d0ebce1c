// An animator whose steps would only count time on sleeps and adds the time it missed when it
// wakes: whatever shows then must be what a twin stepped by hand every frame shows.
#include <functional>
#include <span>

#include "platform/animation/AnimatorOverrideController.h"
#include "tests/animation/AnimatorFixture.h"

namespace pc {
namespace {

class AnimatorSleepTest : public test::AnimatorFixture {
 protected:
  struct Twins {
    Animator* sleeper;
    Animator* stepped;  // disabled, so only the test steps it
    bool steppedRuns = true;
  };
  // Twins on `controller`; with `watched`, a watched child below the body makes both write
  // their pose at once (a door with a collider) instead of leaving it owed.
  Twins SpawnTwins(std::string_view controller, const std::string& name, bool watched) {
    Twins t{&Spawn(controller, name + "Sleeper"), &Spawn(controller, name + "Stepped")};
    t.stepped->SetEnabled(false);
    for (Animator* a : {t.sleeper, t.stepped})
      if (watched) w.Create("Probe", a->GetEntity().FindChild("Body")).GetTransform().Watch();
    return t;
  }
  void Frames(Twins& t, int n) {
    for (int i = 0; i < n; ++i) {
      w.Frames(1);
      if (t.steppedRuns) t.stepped->Step(w->DeltaTime());
    }
  }
  static void ExpectSame(const Twins& t, const std::string& what) {
    const Transform &a = Body(*t.sleeper), &b = Body(*t.stepped);
    EXPECT_TRUE(SameBits(a.LocalPosition(), b.LocalPosition())) << what << ": " << a.LocalPosition().x << " vs "
                                                                << b.LocalPosition().x;
    EXPECT_TRUE(SameBits(a.LocalRotation(), b.LocalRotation())) << what;
    EXPECT_TRUE(SameBits(a.LocalScale(), b.LocalScale())) << what;
    EXPECT_EQ(t.sleeper->CurrentStateName(), t.stepped->CurrentStateName()) << what;
    EXPECT_EQ(t.sleeper->IsInTransition(), t.stepped->IsInTransition()) << what;
  }
};

TEST_F(AnimatorSleepTest, WakesWithTheTimesAndPoseOfATwinSteppedEveryFrame) {
  // Each step acts on both twins (or on the world), plays some frames, then compares the pose,
  // which wakes a sleeper whose pose was owed.
  struct Step {
    const char* what;
    std::function<void(Twins&)> act;
    int frames;
  };
  auto none = [](Twins&) {};
  const auto both = [](std::function<void(Animator&)> f) {
    return [f](Twins& t) {
      f(*t.sleeper);
      f(*t.stepped);
    };
  };
  auto& world = w;
  const Step loopSteps[] = {
      {"looping, unread", both([](Animator& a) { a.Play("Looped"); }), 37},
      {"through a pause", [&world](Twins&) { world->SetTimeScale(0); }, 5},
      {"slowed down", [&world](Twins&) { world->SetTimeScale(0.3f); }, 23},
      {"longer than the deltas kept for sleepers", [&world](Twins&) { world->SetTimeScale(1); }, 5000},
      {"its entity switched off a while",
       [](Twins& t) {
         t.sleeper->GetEntity().SetActive(false);
         t.steppedRuns = false;
       },
       20},
      {"and on again",
       [](Twins& t) {
         t.sleeper->GetEntity().SetActive(true);
         t.steppedRuns = true;
       },
       15},
  };
  const Step pestSteps[] = {
      {"idle", none, 30},
      {"a blend starts", both([](Animator& a) { a.SetBool("isMoving", true); }), 10},
      {"moving", none, 60},
      {"the same value again", both([](Animator& a) { a.SetBool("isMoving", true); }), 5},
      {"dead, held", both([](Animator& a) { a.SetTrigger("isDead"); }), 40},
  };
  const Step heldSteps[] = {
      {"sliding once to its end", both([](Animator& a) { a.Play("Once"); }), 150},
      {"moved by someone else", both([](Animator& a) { Body(a).SetLocalPosition({5, 5, 5}); }), 0},
      {"put back by the next frame", none, 1},
      {"held", none, 30},
      {"turned by someone else, put back", both([](Animator& a) { Body(a).SetLocalRotation(EulerDegrees({0, 90, 0})); }),
       1},
      {"played again", both([](Animator& a) { a.Play("Looped"); }), 77},
  };
  struct Case {
    const char* controller;
    bool watched;
    std::span<const Step> steps;
  };
  for (const Case& c : {Case{"Clips", false, loopSteps}, Case{"Pest", false, pestSteps}, Case{"Clips", true, heldSteps}}) {
    const std::string name = std::string(c.controller) + (c.watched ? "Watched" : "");
    Twins t = SpawnTwins(c.controller, name, c.watched);
    bool slept = false;
    for (const Step& s : c.steps) {
      s.act(t);
      Frames(t, s.frames);
      slept = slept || t.sleeper->Sleeping();
      ExpectSame(t, name + ": " + s.what);
    }
    EXPECT_TRUE(slept) << name << ": never slept";
    w->SetTimeScale(1);
  }
}

TEST_F(AnimatorSleepTest, AnOverrideChangedWhileAsleepPlaysAtOnce) {
  Twins t = SpawnTwins("Clips", "Overridden", false);
  std::vector<std::shared_ptr<AnimatorOverrideController>> overrides;
  for (Animator* a : {t.sleeper, t.stepped}) {
    overrides.push_back(std::make_shared<AnimatorOverrideController>(a->RuntimeController()));
    a->SetOverride(overrides.back());
    a->Play("Looped");
  }
  Frames(t, 20);
  ASSERT_TRUE(t.sleeper->Sleeping());
  for (auto& o : overrides) o->SetClip("Slide", Clip("Tilt"));
  Frames(t, 3);
  ExpectSame(t, "after the override changed");
  EXPECT_GT(Body(*t.sleeper).LocalPosition().y, 0);  // tilting, not sliding
}

TEST_F(AnimatorSleepTest, ARestingAnimatorKeepsItsTargetsOnlyWhileAsleep) {
  Twins t = SpawnTwins("Clips", "Door", true);
  t.sleeper->Play("Once");
  Frames(t, 120);
  ASSERT_TRUE(t.sleeper->Sleeping());
  EXPECT_NE(Body(*t.sleeper).KeptBy(), nullptr);
  Body(*t.sleeper).SetLocalPosition({1, 2, 3});  // wakes it, and the next step puts the body back
  EXPECT_FALSE(t.sleeper->Sleeping());
  EXPECT_EQ(Body(*t.sleeper).KeptBy(), nullptr);
  w.Frames(1);
  Transform& body = Body(*t.sleeper);
  EXPECT_TRUE(SameBits(body.LocalPosition(), glm::vec3(1, 0, 0)));
  ASSERT_TRUE(t.sleeper->Sleeping());
  w->Destroy(*t.sleeper);  // a sleeper that goes lets go of its targets
  w.Frames(1);
  EXPECT_EQ(body.KeptBy(), nullptr);
}

}  // namespace
}  // namespace pc

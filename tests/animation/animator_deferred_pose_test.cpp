// An animator works its pose out only when something looks: whatever is read then must be what
// writing the pose at once would have shown. The reference is a twin animator that writes at
// once because a transform below its pose is watched.
#include <functional>
#include <span>

#include "platform/animation/AnimatorOverrideController.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/animation/AnimatorFixture.h"

namespace pc {
namespace {

class AnimatorDeferredPoseTest : public test::AnimatorFixture {
 protected:
  // A pest with a child "Probe" below its posed body, watched when `watched`.
  Animator& SpawnProbed(std::string_view controller, const std::string& name, bool watched) {
    Animator& a = Spawn(controller, name);
    Entity& probe = w.Create("Probe", a.GetEntity().FindChild("Body"));
    probe.GetTransform().SetLocalPosition({0, 0, 1});
    if (watched) probe.GetTransform().Watch();
    return a;
  }
  static Transform& Probe(const Animator& a) {
    return a.GetEntity().FindChild("Body")->FindChild("Probe")->GetTransform();
  }
  static Transform& Wing(const Animator& a) {
    return a.GetEntity().FindChild("Wings")->FindChild("Left")->GetTransform();
  }
  // Every posed value, and a world placement below the pose, bit for bit.
  static void ExpectSamePlacement(const Animator& put_off, const Animator& at_once, const std::string& what) {
    const Transform &b = Body(put_off), &eb = Body(at_once);
    EXPECT_TRUE(SameBits(b.LocalPosition(), eb.LocalPosition())) << what;
    EXPECT_TRUE(SameBits(b.LocalRotation(), eb.LocalRotation())) << what;
    EXPECT_TRUE(SameBits(b.LocalScale(), eb.LocalScale())) << what;
    EXPECT_TRUE(SameBits(Wing(put_off).LocalPosition(), Wing(at_once).LocalPosition())) << what;
    EXPECT_TRUE(SameBits(Probe(put_off).WorldMatrix(), Probe(at_once).WorldMatrix())) << what;
  }
};

TEST_F(AnimatorDeferredPoseTest, WhatIsReadIsWhatWritingAtOnceGives) {
  // Each step acts on both twins, plays some frames, then reads or leaves the pose unread (to be
  // replaced by the next one).
  struct Step {
    const char* what;
    std::function<void(Animator&)> act;
    int frames;
    bool read;
  };
  auto none = [](Animator&) {};
  const Step pestSteps[] = {
      {"idle", none, 3, true},
      {"a blend starts unread", [](Animator& a) { a.SetBool("isMoving", true); }, 1, false},
      {"halfway through the blend", none, 9, true},
      {"moving", none, 15, true},
      {"scaled by a trigger, unread", [](Animator& a) { a.SetTrigger("isDead"); }, 2, false},
      {"held", none, 3, true},
  };
  const Step clipSteps[] = {
      {"walking, unread", none, 40, false},
      {"walking", none, 30, true},
      {"tilting, unread", [](Animator& a) { a.Play("Tilted"); }, 20, false},
      {"moved by someone else before anything read the pose",
       [](Animator& a) { Body(a).SetLocalPosition({5, 5, 5}); }, 0, true},
      {"put back by the next frame", none, 1, true},
      {"turned by someone else, unread", [](Animator& a) { Body(a).SetLocalRotation(EulerDegrees({0, 90, 0})); }, 1,
       false},
      {"tilt held", none, 40, true},
  };
  const Step layerSteps[] = {
      {"upper layer half on, unread", [](Animator& a) { a.SetLayerWeight(1, 0.5f); }, 1, false},
      {"weight changed after the step", [](Animator& a) { a.SetLayerWeight(1, 1); }, 0, true},
      {"upper layer on", none, 1, true},
  };
  struct Case {
    const char* controller;
    std::span<const Step> steps;
  };
  for (const Case& c : {Case{"Pest", pestSteps}, Case{"Clips", clipSteps}, Case{"Layered", layerSteps}}) {
    Animator& putOff = SpawnProbed(c.controller, std::string("PutOff") + c.controller, false);
    Animator& atOnce = SpawnProbed(c.controller, std::string("AtOnce") + c.controller, true);
    int putOffReads = 0;
    for (const Step& s : c.steps) {
      s.act(putOff);
      s.act(atOnce);
      w.Frames(s.frames);
      if (!s.read) continue;
      if (Body(putOff).OwedBy()) ++putOffReads;
      EXPECT_FALSE(Body(atOnce).OwedBy()) << c.controller << ": " << s.what;
      ExpectSamePlacement(putOff, atOnce, std::string(c.controller) + ": " + s.what);
    }
    EXPECT_GT(putOffReads, 0) << c.controller << ": no pose was put off";
  }
}

TEST_F(AnimatorDeferredPoseTest, PhysicsSeesPosedCollidersBelowThePose) {
  // A collider below the body, watched from the start or only once the pest has been posing
  // unread for a while: either way each move reaches physics in the frame it happens.
  for (const bool colliderFirst : {true, false}) {
    Animator& a = Spawn("Pest", colliderFirst ? "Early" : "Late");
    Entity& probe = w.Create("Probe", a.GetEntity().FindChild("Body"));
    auto addCollider = [&] { probe.AddComponent<SphereCollider>().radius = 0.2f; };
    if (colliderFirst) addCollider();
    a.SetBool("isMoving", true);
    w.Frames(10);  // halfway: the body is near x = 5, at y = 0
    if (!colliderFirst) addCollider();
    w.Frames(1);
    RaycastHit hit;  // along the line the body slides on, before anything reads the pose
    ASSERT_TRUE(Raycast(w.world(), {-10, 0, 0}, {1, 0, 0}, 30, layers::RaycastDefault(), hit)) << colliderFirst;
    EXPECT_EQ(hit.entity, &probe) << colliderFirst;
    const float x = Body(a).LocalPosition().x;
    EXPECT_GT(x, 3) << colliderFirst;
    EXPECT_LT(x, 8) << colliderFirst;
    EXPECT_NEAR(hit.point.x, x - 0.2f, 1e-4) << colliderFirst;
  }
}

TEST_F(AnimatorDeferredPoseTest, APoseLeftUnreadOutlivesTheAnimatorAndItsClips) {
  // Posed unread, then the animator stops (disabled or destroyed), its override drops the clip
  // it played, or a posed entity moves elsewhere: what shows is the last step's pose.
  struct Case {
    const char* what;
    std::function<void(Animator&, AnimatorOverrideController&)> act;
    int framesAfter;
    float wingX;  // Walk goes 2 per second along x
  };
  const Case cases[] = {
      {"disabled", [](Animator& a, auto&) { a.SetEnabled(false); }, 5, 0.6f},
      {"destroyed (at the end of the frame)", [this](Animator& a, auto&) { w->Destroy(a); }, 5, 0.62f},
      {"its entity deactivated", [](Animator& a, auto&) { a.GetEntity().SetActive(false); }, 5, 0.6f},
      {"the clip it played replaced and freed", [this](Animator&, auto& o) { o.SetClip("Walk", Clip("Still")); }, 0,
       0.6f},
      {"the wing moved out of the pest", [](Animator& a, auto&) { Wing(a).Owner().SetParent(nullptr); }, 5, 0.7f},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "Case" + std::to_string(n++);
    Animator& putOff = SpawnProbed("Clips", name + "PutOff", false);
    Animator& atOnce = SpawnProbed("Clips", name + "AtOnce", true);
    std::vector<std::shared_ptr<AnimatorOverrideController>> overrides;
    for (Animator* a : {&putOff, &atOnce}) {
      // Walk played from a copy only the override holds, so replacing it frees it.
      auto& o = overrides.emplace_back(std::make_shared<AnimatorOverrideController>(a->RuntimeController()));
      o->SetClip("Walk", std::make_shared<AnimationClip>(*Clip("Walk")));
      a->SetOverride(o);
    }
    w.Frames(30);
    ASSERT_TRUE(Wing(putOff).OwedBy()) << c.what;
    const Transform &wing = Wing(putOff), &eagerWing = Wing(atOnce);
    c.act(putOff, *overrides[0]);
    c.act(atOnce, *overrides[1]);
    w.Frames(c.framesAfter);
    EXPECT_TRUE(SameBits(wing.Position(), eagerWing.Position())) << c.what;
    EXPECT_NEAR(wing.LocalPosition().x, c.wingX, 1e-4) << c.what;
  }
}

}  // namespace
}  // namespace pc

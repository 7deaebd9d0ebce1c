// Override controllers: one animator plays other clips while the shared controller asset, and
// every other animator on it, keep the originals.
#include "platform/core/Log.h"
#include "tests/animation/AnimatorFixture.h"

namespace pc {
namespace {

using AnimatorOverrideTest = test::AnimatorFixture;

TEST_F(AnimatorOverrideTest, ReplacesClipsForOneAnimatorOnly) {
  Animator& plain = Spawn("Pest", "Plain");
  Animator& custom = Spawn("Pest", "Custom");
  const auto shared = custom.RuntimeController();
  auto override = std::make_shared<AnimatorOverrideController>(shared);
  override->SetClip("Still", Clip("Far"));
  custom.SetOverride(override);
  w.Frames(2);

  EXPECT_FLOAT_EQ(Body(plain).LocalPosition().x, 0);
  EXPECT_FLOAT_EQ(Body(custom).LocalPosition().x, 10);
  EXPECT_EQ(plain.EffectiveClip("Idle")->name, "Still");
  EXPECT_EQ(custom.EffectiveClip("Idle")->name, "Far");
  EXPECT_EQ(custom.RuntimeController(), plain.RuntimeController());
  EXPECT_EQ(Controller("Pest"), shared);
  EXPECT_EQ(shared->layers[0].states[0].clip->name, "Still");  // the asset itself is untouched
}

TEST_F(AnimatorOverrideTest, StatesCarryOnAndLaterReplacementsAreSeen) {
  Animator& a = Spawn("Pest");
  a.SetBool("isMoving", true);
  w.Frames(25);
  ASSERT_EQ(a.CurrentStateName(), "Move");

  auto override = std::make_shared<AnimatorOverrideController>(a.RuntimeController());
  a.SetOverride(override);
  EXPECT_EQ(a.CurrentStateName(), "Move");  // same base: nothing starts afresh
  EXPECT_TRUE(a.GetBool("isMoving"));

  override->SetClip("Far", Clip("Slide"));
  w.Frames(1);
  EXPECT_EQ(a.EffectiveClip("Move")->name, "Slide");
  EXPECT_NEAR(Body(a).LocalPosition().x, 0.25f, 1e-4);  // Slide at 0.25 s of Move

  log::TakeLines();
  override->SetClip("Missing", Clip("Far"));
  bool warned = false;
  for (const auto& line : log::TakeLines()) warned |= line.text.find("no clip named \"Missing\"") != std::string::npos;
  EXPECT_TRUE(warned);

  a.SetOverride(nullptr);
  w.Frames(1);
  EXPECT_EQ(a.EffectiveClip("Move")->name, "Far");
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().x, 10);
}

TEST_F(AnimatorOverrideTest, AReplacementShowsWhileTheStatesPoseHoldsStill) {
  Animator& a = Spawn("Pest");  // Idle plays Still, a clip without length: the same pose every frame
  auto override = std::make_shared<AnimatorOverrideController>(a.RuntimeController());
  a.SetOverride(override);
  w.Frames(5);
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().x, 0);

  override->SetClip("Still", Clip("Far"));
  w.Frames(1);
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().x, 10);
  override->SetClip("Still", nullptr);
  w.Frames(1);
  EXPECT_FLOAT_EQ(Body(a).LocalPosition().x, 0);
}

}  // namespace
}  // namespace pc

#include "tools/VacuumCleaner.h"

#include "pests/PestHealth.h"
#include "platform/render/ParticleSystem.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/VacuumPullEffect.h"

namespace pc::test {
namespace {

// The vacuum cleaner stands at the origin; its suction point, 0.3 ahead, looks down -Z with
// 5 units of reach. The body lies 4 units beyond the suction point.
constexpr glm::vec3 kBodyAt{0.0f, 0.0f, -4.3f};

class VacuumCleanerTest : public ToolTest {
 protected:
  void Build(std::string_view pestType, std::string_view bodyExtra = "") {
    Load(Widget("Battery", R"({"type": "Slider"})") + "," + Widget("Recharge", R"({"type": "Button"})") + "," +
             Widget("VacuumButton", R"({"type": "Button"})"),
         R"({"name": "Vacuum", "components": [
              {"type": "VacuumCleaner", "suctionPoint": "/Vacuum/Nozzle", "airParticleEffect": "/Vacuum/Nozzle/Air",
               "airSuctionSound": "/Vacuum/Suction", "batterySlider": "/Canvas/Battery",
               "rechargeButton": "/Canvas/Recharge", "vacuumButton": "/Canvas/VacuumButton"}],
             "children": [
              {"name": "Nozzle", "position": [0, 0, -0.3], "children": [
                {"name": "Air", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]},
              {"name": "Suction", "components": [{"type": "AudioSource", "loop": true, "playOnAwake": false}]}]},)" +
             PestJson("Body", kBodyAt, pestType, 1, "FlyingPest", bodyExtra) + "," + PestJson("Other", {1, 0, -3.3f}, pestType, 1));
  }
  void SetUp() override { Build("Ground"); }
  VacuumCleaner& Vacuum() { return C<VacuumCleaner>("/Vacuum"); }
  PestHealth& Pest(const std::string& name) { return C<PestHealth>("/" + name); }
  bool Blowing() { return C<ParticleSystem>("/Vacuum/Nozzle/Air").IsPlaying(); }
  bool Sucking() { return C<AudioSource>("/Vacuum/Suction").IsPlaying(); }
};

class VacuumBodies : public VacuumCleanerTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override { Build(GetParam()); }
};

// Every kind of body counts as cleaned, a rodent's too, although its death counted as no kill.
TEST_P(VacuumBodies, ALivingPestIsLeftAloneItsBodyIsPulledInForOneSecondThenCountedAndRemoved) {
  Vacuum().StartVacuum();
  EXPECT_TRUE(Blowing());
  EXPECT_TRUE(Sucking());
  w.Seconds(0.5f);
  EXPECT_FALSE(Pest("Body").isBeingSucked);
  EXPECT_EQ(E("/Body").GetTransform().Position(), kBodyAt);

  Pest("Body").TakeDamage(1);
  w.Frames(1);  // the pull starts in this frame
  EXPECT_TRUE(Pest("Body").isBeingSucked);
  w.Frames(32);  // the step whose timer reads 0.5: halfway to the suction point
  EXPECT_NEAR(E("/Body").GetTransform().Position().z, -2.3f, 1e-4f);

  w.Frames(31);
  EXPECT_EQ(Cleaned(), 0);
  w.Frames(1);  // one second after the start
  EXPECT_EQ(Cleaned(), 1);
  EXPECT_FALSE(Exists("/Body"));
}

INSTANTIATE_TEST_SUITE_P(VacuumCleaner, VacuumBodies, ::testing::Values("Flying", "Ground", "Rodent"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(VacuumCleanerTest, TwoBodiesTakenInSuccessiveFramesEndOneFrameApartAndBothCount) {
  Pest("Body").TakeDamage(1);
  Pest("Other").TakeDamage(1);
  Vacuum().StartVacuum();
  w.Frames(1);
  EXPECT_TRUE(Pest("Body").isBeingSucked);
  E("/Vacuum").GetTransform().SetPosition({1, 0, 0});  // the ray sweeps over to the other body
  w.Frames(1);
  EXPECT_TRUE(Pest("Other").isBeingSucked);

  w.Frames(62);
  EXPECT_EQ(Cleaned(), 0);
  w.Frames(1);
  EXPECT_EQ(Cleaned(), 1);
  EXPECT_TRUE(Exists("/Other"));
  w.Frames(1);
  EXPECT_EQ(Cleaned(), 2);
  EXPECT_FALSE(Exists("/Other"));
}

TEST_F(VacuumCleanerTest, TheFrameThatEmptiesTheBatteryStillTakesABodyWhosePullThenCompletes) {
  Pest("Body").TakeDamage(1);
  Vacuum().batteryCapacity = 0.01f;  // less than one frame of running
  Vacuum().batteryDischargeRate = 1.0f;
  Vacuum().StartVacuum();
  w.Frames(1);
  EXPECT_TRUE(Pest("Body").isBeingSucked);
  EXPECT_EQ(Vacuum().batteryCapacity, 0.0f);
  EXPECT_FALSE(Flag(Vacuum(), "isVacuuming"));
  EXPECT_FALSE(Blowing());
  EXPECT_FALSE(Sucking());
  EXPECT_TRUE(Shown("/Canvas/Recharge"));

  Vacuum().StartVacuum();  // a charge of exactly 0
  EXPECT_FALSE(Flag(Vacuum(), "isVacuuming"));
  EXPECT_EQ(NoticeRevealed(), VacuumCleaner::kBatteryEmptyNotice);
  EXPECT_EQ(Cleaned(), 1);
}

// Hiding the recharge button whenever the vacuum cleaner comes to hand would leave an empty one
// with no way to a recharge, and the bodies on the floor for good.
TEST_F(VacuumCleanerTest, AnEmptyVacuumCleanerTakenInHandStillOffersItsRecharge) {
  Vacuum().batteryCapacity = 0.01f;
  Vacuum().batteryDischargeRate = 1.0f;
  Vacuum().StartVacuum();
  w.Frames(1);
  E("/Vacuum").SetActive(false);
  EXPECT_FALSE(Shown("/Canvas/Recharge"));
  EXPECT_FALSE(Shown("/Canvas/Battery"));
  EXPECT_FALSE(Shown("/Canvas/VacuumButton"));
  E("/Vacuum").SetActive(true);
  EXPECT_TRUE(Shown("/Canvas/Recharge"));
  EXPECT_TRUE(Shown("/Canvas/Battery"));
  EXPECT_TRUE(Shown("/Canvas/VacuumButton"));

  Vacuum().StartRecharge();
  w.Seconds(3.1f);
  EXPECT_EQ(Vacuum().batteryCapacity, 100.0f);
  EXPECT_TRUE(Shown("/Canvas/Recharge"));  // stays until the tool is put away
  E("/Vacuum").SetActive(false);
  E("/Vacuum").SetActive(true);
  EXPECT_FALSE(Shown("/Canvas/Recharge"));
}

TEST_F(VacuumCleanerTest, ABodyCaughtWhenTheToolIsPutAwayIsStillCountedAndTheToolRunsOnWhenBack) {
  Pest("Body").TakeDamage(1);
  Vacuum().StartVacuum();
  w.Frames(1);
  w.Seconds(0.5f);
  E("/Vacuum").SetActive(false);
  EXPECT_FALSE(Blowing());
  EXPECT_FALSE(Sucking());
  w.Seconds(0.5f);
  EXPECT_EQ(Cleaned(), 1);
  EXPECT_FALSE(Exists("/Body"));

  E("/Vacuum").SetActive(true);
  Pest("Other").TakeDamage(1);
  E("/Vacuum").GetTransform().SetPosition({1, 0, 0});
  w.Frames(1);  // the button is still held
  EXPECT_TRUE(Pest("Other").isBeingSucked);
}

// The effect looks at nothing most of a pest's life, so it is off until the vacuum takes the
// body; from that frame on it spins the body and shrinks its model.
TEST_F(VacuumCleanerTest, ABodysPullEffectRestsUntilTheVacuumTakesItAndShowsThePullFromThatFrame) {
  Build("Ground", R"(, {"type": "VacuumPullEffect", "body": "/Body"})");
  auto& effect = C<VacuumPullEffect>("/Body");
  w.Frames(2);
  EXPECT_FALSE(effect.Enabled());
  Pest("Body").TakeDamage(1);
  Vacuum().StartVacuum();
  w.Frames(1);
  ASSERT_TRUE(Pest("Body").isBeingSucked);
  EXPECT_TRUE(effect.Enabled());
  EXPECT_NEAR(glm::degrees(glm::angle(E("/Body").GetTransform().LocalRotation())), 720.0f * kToolFrame, 0.01f);
  w.Seconds(0.8f);
  EXPECT_LT(E("/Body").GetTransform().LocalScale().x, 0.7f);

  // One its author left off stays off.
  Build("Ground", R"(, {"type": "VacuumPullEffect", "enabled": false, "body": "/Body"})");
  Pest("Body").TakeDamage(1);
  Vacuum().StartVacuum();
  w.Frames(2);
  ASSERT_TRUE(Pest("Body").isBeingSucked);
  EXPECT_FALSE(C<VacuumPullEffect>("/Body").Enabled());
  EXPECT_EQ(E("/Body").GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(VacuumCleanerTest, TheLevelsCompletionSilencesTheSuctionOnly) {
  auto& mission = C<LevelMissionManager>("/Game");
  Vacuum().StartVacuum();
  for (int i = 0; i < 10; ++i) mission.PestKilled();
  for (int i = 0; i < 10; ++i) mission.PestCleaned();
  EXPECT_TRUE(Flag(mission, "levelCompleted"));
  EXPECT_FALSE(Sucking());
  EXPECT_TRUE(Blowing());
  EXPECT_TRUE(Flag(Vacuum(), "isVacuuming"));
}

}  // namespace
}  // namespace pc::test

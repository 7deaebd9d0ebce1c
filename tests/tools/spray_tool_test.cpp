/*
 * Tests a spray gun against one roach in a small scene built from inline JSON. The fixture loads
 * the scene; each test then calls the gun's own methods, runs the world on by frames and reads
 * back state such as the pest's health, the gauge, the buttons and the effects. A frame is a 64th
 * of a second, so the frame counts are chosen to stop one frame short of a dose and then to cross
 * it.
 */
#include "tools/SprayTool.h"

#include "pests/PestHealth.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Slider.h"
#include "tests/tools/ToolTestSupport.h"

namespace pc::test {
namespace {

// The gun stands at the origin looking down -Z, 3 units of reach; the roach sits 2 units ahead.
class SprayToolTest : public ToolTest {
 protected:
  void SetUp() override {
    Load(Widget("Tank", R"({"type": "Slider"})") + "," + Widget("Refill", R"({"type": "Button"})") + "," +
             Widget("SprayButton", R"({"type": "Button"})"),
         R"({"name": "Gun", "components": [
              {"type": "SprayTool", "sprayEffect": "/Gun/Mist", "spraySoundSource": "/Gun/Hiss",
               "refillSoundSource": "/Gun/Refill", "sprayTankSlider": "/Canvas/Tank", "refillButton": "/Canvas/Refill",
               "sprayButton": "/Canvas/SprayButton"}],
             "children": [
              {"name": "Mist", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
              {"name": "Hiss", "components": [{"type": "AudioSource", "loop": true, "playOnAwake": false}]},
              {"name": "Refill", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},)" +
             PestJson("Roach", {0, 0, -2}, "Ground", 2, "Untagged"));
  }
  SprayTool& Gun() { return C<SprayTool>("/Gun"); }
  PestHealth& Roach() { return C<PestHealth>("/Roach"); }
  void Aim(float yawDegrees) { E("/Gun").GetTransform().SetRotation(EulerDegrees({0, yawDegrees, 0})); }
  bool Misting() { return C<ParticleSystem>("/Gun/Mist").IsPlaying(); }
  bool Hissing() { return C<AudioSource>("/Gun/Hiss").IsPlaying(); }
};

// A pass of 38 frames and one of 26 make exactly one second under the spray, if the seconds of
// the first pass are kept while the gun looks away.
struct AwayCase {
  const char* name;
  bool sprayingWhileAway;
  // Units ahead of the gun between the two passes, measured against the reach of 3: 2.5 is inside,
  // 3.5 outside.
  float awayDistance;
  int healthAfter;
  friend void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }
};

class SprayExposure : public SprayToolTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(SprayExposure, SecondsUnderTheSprayAddUpWhileThePestStaysInRangeOfASprayingGun) {
  const AwayCase& c = GetParam();
  Gun().StartSpray();
  w.Frames(38);
  EXPECT_TRUE(Misting());
  EXPECT_TRUE(Hissing());

  Aim(90);  // the ray misses
  if (!c.sprayingWhileAway) Gun().StopSpray();
  E("/Roach").GetTransform().SetPosition({0, 0, -c.awayDistance});
  w.Frames(10);
  E("/Roach").GetTransform().SetPosition({0, 0, -2});
  Aim(0);
  // In two of the cases the gun is still running here; the first of them shows that a second start
  // keeps the seconds gathered so far.
  Gun().StartSpray();
  // 38 + 25 = 63 frames, one short of a second, so no dose yet; the 64th lowers health from 2 to
  // 1. Where the first pass was lost, the count stands at 26 frames and health stays 2.
  w.Frames(25);
  EXPECT_EQ(Roach().health, 2);
  w.Frames(1);
  EXPECT_EQ(Roach().health, c.healthAfter);
}

INSTANTIATE_TEST_SUITE_P(
    SprayTool, SprayExposure,
    ::testing::Values(AwayCase{"TurnedAwayWithinRangeKeepsTheSeconds", true, 2.5f, 1},
                      AwayCase{"TurnedAwayBeyondRangeWhileSprayingLosesThem", true, 3.5f, 2},
                      AwayCase{"BeyondRangeWhileIdleKeepsThem", false, 3.5f, 1}),
    [](const ::testing::TestParamInfo<AwayCase>& info) { return std::string(info.param.name); });

TEST_F(SprayToolTest, TheFrameThatEmptiesTheTankStillDosesThenTheGunStopsAndOffersARefill) {
  Roach().health = 1;
  Gun().StartSpray();
  // 63 frames leave the exposure one frame short of a dose, so the frame that empties the tank is
  // also the one that kills the roach at health 1.
  w.Frames(63);
  Gun().sprayTankCapacity = 0.0001f;  // less than one frame of spray
  w.Frames(1);
  EXPECT_TRUE(Roach().isDead);
  EXPECT_EQ(Gun().sprayTankCapacity, 0.0f);
  EXPECT_EQ(C<Slider>("/Canvas/Tank").Value(), 0.0f);
  EXPECT_FALSE(Flag(Gun(), "isSpraying"));
  EXPECT_FALSE(Hissing());
  EXPECT_TRUE(Shown("/Canvas/Refill"));

  Gun().StartSpray();  // a level of exactly 0
  EXPECT_FALSE(Flag(Gun(), "isSpraying"));
  w.Frames(1);
  EXPECT_FALSE(Misting());
  EXPECT_EQ(NoticeRevealed(), SprayTool::kTankEmptyNotice);
}

TEST_F(SprayToolTest, ARefillMovesOnlyTheGaugeUntilTheTankIsFullAndRefusesSprayingMeanwhile) {
  Gun().sprayTankCapacity = 40;
  C<Slider>("/Canvas/Tank").SetValue(40);
  E("/Canvas/Refill").SetActive(true);
  Gun().RefillSprayTank();
  EXPECT_FALSE(Shown("/Canvas/Refill"));
  EXPECT_TRUE(C<AudioSource>("/Gun/Refill").IsPlaying());
  Gun().StartSpray();
  EXPECT_FALSE(Flag(Gun(), "isSpraying"));

  w.Seconds(1.0f);
  Gun().RefillSprayTank();  // ignored
  w.Seconds(0.5f);
  // A refill runs from 40 to 100 in 3 seconds, 20 units a second, so the gauge reads 70 at 1.5 s.
  // Had the second call restarted it from 60, the gauge would read about 67.
  EXPECT_NEAR(C<Slider>("/Canvas/Tank").Value(), 70.0f, 0.5f);
  // The gun's own level stays at 40 until the fill ends and then jumps to 100.
  EXPECT_EQ(Gun().sprayTankCapacity, 40.0f);

  const int frames = FramesUntil([&] { return !Flag(Gun(), "isRefilling"); }, 3.0f);
  EXPECT_NEAR(frames * kToolFrame, 1.5f, 2.5f * kToolFrame);
  EXPECT_EQ(Gun().sprayTankCapacity, 100.0f);
  EXPECT_EQ(C<Slider>("/Canvas/Tank").Value(), 100.0f);
  EXPECT_FALSE(C<AudioSource>("/Gun/Refill").IsPlaying());
  Gun().StartSpray();
  EXPECT_TRUE(Flag(Gun(), "isSpraying"));
}

TEST_F(SprayToolTest, AGunPutAwayWhileSprayingFallsQuietAndSpraysAgainWhenTakenBack) {
  Gun().StartSpray();
  w.Frames(2);
  // No StopSpray is called here: putting the gun away has to silence it and hide its controls,
  // while the press itself is remembered.
  E("/Gun").SetActive(false);
  EXPECT_FALSE(Misting());
  EXPECT_FALSE(Hissing());
  EXPECT_FALSE(Shown("/Canvas/SprayButton"));
  EXPECT_FALSE(Shown("/Canvas/Tank"));

  E("/Gun").SetActive(true);
  EXPECT_TRUE(Shown("/Canvas/SprayButton"));
  EXPECT_TRUE(Shown("/Canvas/Tank"));
  w.Frames(1);  // still held: no new press needed
  EXPECT_TRUE(Misting());
  EXPECT_TRUE(Hissing());
}

}  // namespace
}  // namespace pc::test

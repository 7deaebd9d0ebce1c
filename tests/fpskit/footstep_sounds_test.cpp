// Footsteps keep pace with the walk: one step per stride over the ground, none standing, falling
// or teleporting.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundClip.h"
#include "platform/fpskit/FootstepSounds.h"
#include "tests/support/TestWorld.h"

namespace pc {
namespace {

TEST(FpsFootsteps, StepsFollowTheDistanceWalkedOverTheGround) {
  struct Case {
    const char* what;
    glm::vec3 velocity;  // units per second, for 2 s
    int steps;
  } cases[] = {
      {"standing", {0, 0, 0}, 0},
      {"strolling", {0, 0, -1.25f}, 2},
      {"walking fast, sideways", {3.5f, 0, 0}, 6},
      {"falling", {0, -3, 0}, 0},
      {"diagonal", {1.8f, 0, 1.8f * 0.75f}, 4},  // 2.25 m/s
  };
  for (const Case& c : cases) {
    test::TestWorld w(0.02f);
    Entity& player = w.Create("Player");
    Entity& feet = w.Create("Feet", &player);
    auto& sound = feet.AddComponent<AudioSource>();
    sound.clip = std::make_shared<SoundClip>(std::vector<int16_t>(2000, 500));
    sound.playOnAwake = false;
    auto& steps = player.AddComponent<FootstepSounds>();
    steps.step = &sound;
    steps.strideLength = 1.1f;
    bool played = false;
    for (int f = 0; f < 100; ++f) {
      player.GetTransform().Translate(c.velocity * 0.02f);
      w.Frames(1);
      played = played || sound.IsPlaying();
    }
    EXPECT_EQ(steps.StepsTaken(), c.steps) << c.what;
    EXPECT_EQ(played, c.steps > 0) << c.what;
    EXPECT_GE(float(sound.pitch), 1 - steps.pitchSpread) << c.what;
    EXPECT_LE(float(sound.pitch), 1 + steps.pitchSpread) << c.what;
  }
}

TEST(FpsFootsteps, ATeleportIsNoWalk) {
  test::TestWorld w;
  Entity& player = w.Create("Player");
  auto& steps = player.AddComponent<FootstepSounds>();
  w.Frames(1);
  player.GetTransform().SetPosition({8, 0, 3});
  w.Frames(1);
  EXPECT_EQ(steps.StepsTaken(), 0);
}

}  // namespace
}  // namespace pc

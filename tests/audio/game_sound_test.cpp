// The house as it sounds: the music dips under the objective and the notices, the mosquitoes
// are heard from where they fly relative to the camera, and walking makes footsteps.
#include <gtest/gtest.h>

#include "gameplay/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/fpskit/FootstepSounds.h"
#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

// Runs the GamePlay scene and asks its audio sources what is actually heard, through HeardGain and
// HeardPan. The objective panel is already up when the scene starts and holds the music down, so
// both tests call ObjectiveOff: one to watch the music recover, the other to clear the panel
// before listening to the room. Scene time has to pass, through Seconds or Frames, between such a
// change and its measurement.
TEST(GameSound, MusicDipsWhileTheObjectiveOrANoticeShows) {
  GameScene g("GamePlay");
  g.Seconds(1);
  const AudioSource& music = g.Get<AudioSource>("/GameManager");
  ASSERT_TRUE(music.IsPlaying());
  ASSERT_TRUE(g.Active("/Canvas/ObjectivePanel"));
  EXPECT_LT(music.HeardGain(), 0.5f * music.EffectiveVolume());

  g.Get<GameManager>("/GameManager").ObjectiveOff();
  // The music eases back instead of jumping, so the exact comparison below only holds once the
  // ease has finished.
  g.Seconds(0.6f);
  EXPECT_FLOAT_EQ(music.HeardGain(), music.EffectiveVolume());

  g.Get<GameManager>("/GameManager").SetNotify("Kill the mosquitoes!");
  g.Seconds(0.6f);
  EXPECT_LT(music.HeardGain(), 0.5f * music.EffectiveVolume());
}

TEST(GameSound, MosquitoesAreHeardFromWhereTheyFlyAndWalkingMakesSteps) {
  GameScene g("GamePlay");
  g.Frames(2);
  g.Get<GameManager>("/GameManager").ObjectiveOff();
  g.Frames(2);
  const std::string pests = "/Activities/Activity0/Pests/";
  const Transform& camera = g.At("/Player/Head").GetTransform();
  // Nearer is louder; the side follows the camera's right.
  const AudioSource* nearest = nullptr;
  const AudioSource* farthest = nullptr;
  auto distance = [&](const AudioSource* s) { return glm::distance(s->GetTransform().Position(), camera.Position()); };
  for (int i = 0; i < 12; ++i) {
    const auto& buzz = g.Get<AudioSource>(pests + "Mosquito" + std::to_string(i) + "/Buzz");
    ASSERT_TRUE(buzz.IsPlaying());
    if (!nearest || distance(&buzz) < distance(nearest)) nearest = &buzz;
    if (!farthest || distance(&buzz) > distance(farthest)) farthest = &buzz;
    const float side = glm::dot(buzz.GetTransform().Position() - camera.Position(), camera.Right());
    // Sources within half a unit of the camera's middle plane are left out, because their side is
    // too slight to judge by sign.
    if (std::abs(side) > 0.5f) {
      EXPECT_EQ(buzz.HeardPan() > 0, side > 0) << buzz.GetEntity().Path();
    }
  }
  EXPECT_GT(nearest->HeardGain(), farthest->HeardGain());

  const auto& steps = g.Get<FootstepSounds>("/Player");
  EXPECT_EQ(g.Run("key W down"), "ok");
  g.Seconds(2);
  g.Run("key W up");
  // About 6 m are walked, so 3 to 6 steps means a stride of 1 to 2 m.
  EXPECT_GE(steps.StepsTaken(), 3) << "3 m/s for 2 s";
  EXPECT_LE(steps.StepsTaken(), 6);
}

}  // namespace
}  // namespace pc::test

// Each graphics quality level reaches the window's renderer: the size the scene is drawn at, its
// multisampling, the lamp shadow maps, and what the picture shows.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/console/Console.h"
#include "tests/window/WindowRunFixture.h"

namespace pc::test {
namespace {

class SceneQualityTest : public WindowRunFixture {
 protected:
  SceneQualityTest() : WindowRunFixture("Shapes") {}
};

TEST_F(SceneQualityTest, EachLevelDrawsAtItsScaleSamplesAndShadows) {
  const glm::ivec2 window = run_->Window().DrawableSize();
  for (int level = 0; level < World::kQualityLevelCount; ++level) {
    SCOPED_TRACE(level);
    run_->GetGame().GetWorld().SetQualityLevel(level);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run_->Frame());
    const QualitySettings& q = QualitySettings::ForLevel(level);
    const SceneDrawStats& stats = run_->Scene().LastStats();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int samples = std::min(q.msaaSamples, static_cast<int>(maxSamples));
    EXPECT_EQ(stats.samples, samples);
    EXPECT_EQ(stats.scenePixels, samples > 0 ? window : ScenePixels(window, q.renderScale));
    // The test scene's blue point light shadows the boxes below it at the levels with shadows.
    EXPECT_EQ(stats.shadowCasterDraws > 0, q.Shadows());
    EXPECT_GT(stats.draws, 0);
  }
}

TEST_F(SceneQualityTest, SlowFramesDrawTheNextScenesAtFewerPixelsStillFillingTheWindow) {
  const glm::ivec2 window = run_->Window().DrawableSize();
  run_->GetGame().GetWorld().SetQualityLevel(2);
  const QualitySettings& q = QualitySettings::ForLevel(2);
  ASSERT_TRUE(q.ScalesWithFrameTime());
  ASSERT_TRUE(run_->Frame());
  for (int i = 0; i < DynamicResolution::kSettleFrames; ++i) run_->Scene().FrameTook(0.05f, false);
  ASSERT_TRUE(run_->Frame());
  const glm::ivec2 drawn = run_->Scene().LastStats().scenePixels;
  EXPECT_LT(drawn.x, window.x);
  EXPECT_GE(drawn.x, ScenePixels(window, q.minRenderScale).x);
  Console::Output out;
  ASSERT_TRUE(run_->GetGame().GetConsole().Execute("drawn", out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].rfind(fmt::format("drawn {}x{} of {}x{} draws ", drawn.x, drawn.y, window.x, window.y), 0), 0u) << out[0];
  const std::string shot = data_.Path() + "/scaled.png";
  std::string error;
  ASSERT_TRUE(run_->Screenshot(shot, error)) << error;
  const auto picture = Picture::Load(shot);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(Near(picture->At(1270, 710), {0, 128, 0}, 0)) << ::testing::PrintToString(picture->At(1270, 710));
  // Held at the level's own scale, the next scene is drawn at the window's size again.
  run_->Scene().SetDynamicResolution(false);
  ASSERT_TRUE(run_->Frame());
  EXPECT_EQ(run_->Scene().LastStats().scenePixels, window);
}

TEST_F(SceneQualityTest, TheLowestLevelStillFillsTheWindow) {
  run_->GetGame().GetWorld().SetQualityLevel(0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(run_->Frame());
  const std::string shot = data_.Path() + "/low.png";
  std::string error;
  ASSERT_TRUE(run_->Screenshot(shot, error)) << error;
  const auto picture = Picture::Load(shot);
  ASSERT_TRUE(picture);
  // Scaled up over the whole window: the clear colour in the far corner, the unlit red box in
  // the middle, as at full size.
  EXPECT_TRUE(Near(picture->At(1270, 710), {0, 128, 0}, 0)) << ::testing::PrintToString(picture->At(1270, 710));
  EXPECT_TRUE(Near(picture->At(600, 330), {255, 0, 0}, 0)) << ::testing::PrintToString(picture->At(600, 330));
}

TEST_F(SceneQualityTest, TheSunsHighlightShowsFromTheHighLevelsOn) {
  // Where the right-hand box faces half way between the red sun and the camera.
  auto redAt = [&](int level) {
    run_->GetGame().GetWorld().SetQualityLevel(level);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(run_->Frame());
    const std::string shot = data_.Path() + "/highlight.png";
    std::string error;
    EXPECT_TRUE(run_->Screenshot(shot, error)) << error;
    const auto picture = Picture::Load(shot);
    return picture ? picture->At(1056, 360)[0] : -1;
  };
  const int medium = redAt(2), high = redAt(3);
  EXPECT_FALSE(QualitySettings::ForLevel(2).sunHighlight);
  EXPECT_NEAR(medium, 180, 6);  // the sun's diffuse light alone
  EXPECT_GT(high, medium + 20);
}

}  // namespace
}  // namespace pc::test

// Each graphics quality level reaches the window's renderer: the size the scene is drawn at, its
// multisampling, the lamp shadow maps, and what the picture shows.
#include <gtest/gtest.h>

#include "app/WindowRun.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "tests/support/Process.h"
#include "tests/window/WindowTestSupport.h"

namespace pc::test {
namespace {

class SceneQualityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.Ready()) GTEST_SKIP() << display_.Problem();
    GameOptions game;
    game.contentDir = std::string(PESTCONTROL_TEST_DATA) + "/window";
    game.dataDir = data_.Path();
    game.startScene = "Shapes";
    std::string error;
    run_ = WindowRun::Open(game, WindowRunOptions{}, error);
    ASSERT_TRUE(run_) << error;
    KeepGlDriverLoaded();
  }
  void TearDown() override {
    run_.reset();
    Input::Current().ReleaseAll();
    Input::Current().BeginFrame();
    Screen::Current() = saved_;
  }

  Screen saved_ = Screen::Current();
  VirtualDisplay display_;
  TempDir data_;
  std::unique_ptr<WindowRun> run_;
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

}  // namespace
}  // namespace pc::test

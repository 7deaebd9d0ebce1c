// The loading panel: the count into the bar with the loading sound, the rotating tips, the
// flashing title, and every loading panel of the menu and the house wired to all of it.
#include <gtest/gtest.h>

#include "frontend/Loading.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/support/GameScene.h"
#include "tests/ui/UiTestSupport.h"

namespace pc::test {
namespace {

// A loading panel shown at load, with `fields` (each followed by a comma) on its Loading.
std::string LoadingScene(const std::string& fields) {
  return R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "UiRect"},
      {"type": "AudioSource", "clip": "Click", "loop": true, "playOnAwake": false},
      {"type": "Loading", )" + fields + R"( "loadingSlider": "/Canvas/Panel/Bar", "titleImg": "/Canvas/Panel/Title",
       "tipTextComponent": "/Canvas/Panel/Tip", "loadingSound": "/Canvas/Panel"}], "children": [
      {"name": "Bar", "components": [{"type": "UiRect"}, {"type": "Slider", "minValue": 0, "maxValue": 100}]},
      {"name": "Title", "components": [{"type": "UiRect"}, {"type": "Image"}]},
      {"name": "Tip", "components": [{"type": "UiRect"}, {"type": "Text", "text": "scene text"}]}]}]}]})";
}

class LoadingPanel : public UiTest {
 protected:
  void LoadWithSounds(const std::string& fields) {
    w.LoadContentScene("Startup");  // for the content's sound clips
    Load(LoadingScene(fields));     // its first frame starts the panel
  }
  float Bar() { return C<Slider>("/Canvas/Panel/Bar").Value(); }
  bool Sounding() { return C<AudioSource>("/Canvas/Panel").IsPlaying(); }
  std::string Tip() { return C<Text>("/Canvas/Panel/Tip").text; }
};

TEST_F(LoadingPanel, CountsToOneHundredInFiveSecondsThenStopsTheSound) {
  LoadWithSounds("");
  EXPECT_EQ(Bar(), 1.0f);
  EXPECT_TRUE(Sounding());
  w.Seconds(0.05f);
  EXPECT_EQ(Bar(), 2.0f);
  w.Seconds(4.9f - 0.01f);  // 4.94 s after the start
  EXPECT_EQ(Bar(), 99.0f);
  w.Seconds(0.01f);  // 4.95 s: the last value, its wait still running
  EXPECT_EQ(Bar(), 100.0f);
  EXPECT_TRUE(Sounding());
  w.Seconds(0.04f);
  EXPECT_TRUE(Sounding());
  w.Seconds(0.01f);  // 5.0 s
  EXPECT_FALSE(Sounding());
  w.Seconds(1.0f);
  EXPECT_EQ(Bar(), 100.0f);  // it keeps its last value
}

TEST_F(LoadingPanel, AStartAboveTheEndNeverSetsTheBarAndStopsTheSoundAtOnce) {
  LoadWithSounds(R"("startNumber": 10, "endNumber": 5,)");
  EXPECT_EQ(Bar(), 0.0f);
  EXPECT_FALSE(Sounding());
  w.Seconds(1.0f);
  EXPECT_EQ(Bar(), 0.0f);
}

TEST_F(LoadingPanel, TipsRotateEveryIntervalAndStartOver) {
  LoadWithSounds(R"("tips": ["zero", "one", "two"],)");
  const std::pair<float, const char*> timeline[] = {{0.0f, "zero"}, {2.99f, "zero"}, {0.01f, "one"},
                                                     {3.0f, "two"}, {3.0f, "zero"}};
  for (const auto& [after, tip] : timeline) {
    w.Seconds(after);
    EXPECT_EQ(Tip(), tip) << "at " << w->Clock();
  }
}

TEST_F(LoadingPanel, WithoutTipsOrWithTheRotationOffTheLabelKeepsItsText) {
  for (const std::string fields : {R"("tips": [],)", R"("tips": ["a", "b"], "showBouncingTips": false,)"}) {
    SCOPED_TRACE(fields);
    LoadWithSounds(fields);
    w.Seconds(4.0f);
    EXPECT_EQ(Tip(), "scene text");
  }
}

TEST_F(LoadingPanel, TheTitleFlashesTenTimesASecond) {
  LoadWithSounds("");
  std::vector<Color> colours;
  for (int i = 0; i < 4; ++i) {
    colours.push_back(C<Image>("/Canvas/Panel/Title").color);
    w.Seconds(0.1f);
  }
  for (size_t i = 1; i < colours.size(); ++i) {
    EXPECT_NE(colours[i], colours[i - 1]);
    EXPECT_EQ(colours[i].a, 1.0f);
  }
}

TEST(LoadingContent, EveryLoadingPanelCountsFlashesAndShowsTips) {
  for (const std::string scene : {"MainMenu", "GamePlay"}) {
    SCOPED_TRACE(scene);
    GameScene g(scene);
    int panels = 0;
    for (const auto& root : g.world().Roots())
      root->ForEachComponentInChildren<Loading>(
          [&](const Loading& l) {
            ++panels;
            EXPECT_TRUE(l.loadingSlider && l.titleImg && l.tipTextComponent && l.loadingSound);
            EXPECT_GE(l.tips.size(), 6u);
            EXPECT_GE(l.loadingSlider->MaxValue(), static_cast<float>(l.endNumber));
          },
          true);
    EXPECT_EQ(panels, scene == "MainMenu" ? 1 : 2);
  }
}

}  // namespace
}  // namespace pc::test

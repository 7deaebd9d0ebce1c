// From the start-up scene through the splash screen and the main menu to the house.
#include <gtest/gtest.h>

#include "gameplay/PlayerPrefsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Image.h"
#include "tests/support/GameScene.h"

namespace pc::test {
namespace {

TEST(MenuFlow, StartUpReachesTheMainMenuAfterSixAndAHalfSeconds) {
  GameScene g("Startup");
  g.Seconds(2.5f);
  // Each scene change needs a frame beyond its waiting time. The two extra frames of 0.01 s bring
  // the clock to about 6.52, which the tolerance of 0.025 below allows for.
  g.Frames(1);  // the start-up scene's own first frame
  EXPECT_EQ(g.world().SceneName(), "Splash");
  g.Seconds(4.0f);
  g.Frames(1);
  EXPECT_EQ(g.world().SceneName(), "MainMenu");
  EXPECT_NEAR(g.world().Clock(), 6.5, 0.025);
}

TEST(MenuFlow, TheMenuSetsVolumesAndFlashesTitleAndPlayInOneColour) {
  GameScene g("MainMenu");
  // The preferences are stored before the first frame, because that is when the menu applies them.
  PlayerPrefsManager::SetMusicPref(0.0f);
  PlayerPrefsManager::SetSoundPref(0.2f);
  PlayerPrefsManager::SetGraphicsPref(4);
  g.Frames(1);
  EXPECT_FLOAT_EQ(g.Get<AudioSource>("/Menu").volume, 0.0f);
  EXPECT_FLOAT_EQ(audio::ListenerVolume(), 0.2f);
  EXPECT_EQ(g.world().QualityLevel(), 4);
  std::vector<Color> seen;
  for (int i = 0; i < 5; ++i) {
    // Title and Play are compared at each of five moments 0.1 s apart, so they must change
    // together and not merely start out alike.
    const Color title = g.Get<Image>("/Canvas/Title").color;
    EXPECT_EQ(title, g.Get<Image>("/Canvas/Buttons/Play").color);
    seen.push_back(title);
    g.Seconds(0.1f);
  }
  EXPECT_NE(seen[0], seen[1]);
}

TEST(MenuFlow, PlayStopsTheMusicAndLoadsTheHouseSevenSecondsLater) {
  GameScene g("MainMenu");
  g.Frames(1);
  ASSERT_TRUE(g.Get<AudioSource>("/Menu").IsPlaying());
  EXPECT_EQ(g.Run("tap /Canvas/Buttons/Play"), "ok");
  EXPECT_FALSE(g.Get<AudioSource>("/Menu").IsPlaying());
  EXPECT_TRUE(g.Active("/Canvas/LoadingPanel"));
  // At 0.01 s a frame, seven seconds are 700 frames. The menu must still be there after 699 and
  // the house must be loaded after one more, which pins the delay to a single frame.
  g.Frames(699);
  EXPECT_EQ(g.world().SceneName(), "MainMenu");
  g.Frames(1);
  EXPECT_EQ(g.world().SceneName(), "GamePlay");
}

TEST(MenuFlow, QuitAsksFirstAndOnlyItsConfirmQuits) {
  GameScene g("MainMenu");
  g.Frames(1);
  g.Run("tap /Canvas/Buttons/Quit");
  EXPECT_TRUE(g.Active("/Canvas/QuitPanel"));
  EXPECT_FALSE(g.world().QuitRequested());
  // Answering No closes the panel without a quit request, and the question can then be asked
  // again.
  g.Run("tap /Canvas/QuitPanel/No");
  EXPECT_FALSE(g.Active("/Canvas/QuitPanel"));
  g.Run("tap /Canvas/Buttons/Quit");
  g.Run("tap /Canvas/QuitPanel/Yes");
  EXPECT_TRUE(g.world().QuitRequested());
}

TEST(MenuFlow, PagesOpenOnlyWebAddresses) {
  GameScene g("MainMenu");
  g.Frames(1);
  g.Run("log");
  g.Run("tap /Canvas/Links/Rate");
  // Calls the menu's method directly with an address that is not a web page; the log must then
  // hold a warning.
  g.Run("call @MainMenu OurGames file:///etc/passwd");
  const std::string log = g.Run("log");
  EXPECT_NE(log.find("info: Opening web page: https://"), std::string::npos) << log;
  EXPECT_NE(log.find("/store/apps/details?id=com.pestcontrol.game"), std::string::npos) << log;
  EXPECT_NE(log.find("warning: "), std::string::npos) << log;
  EXPECT_EQ(log.find("file:///etc/passwd\ninfo"), std::string::npos);
}

}  // namespace
}  // namespace pc::test
